#pragma once
// The request framework of every extension: the road of one request from HttpExtensionProc to a
// command handler and back to the host.

#include <string>
#include <vector>

#include "platform/system/System.h"
#include "webext/common/CommandTable.h"
#include "webext/common/DispatchCode.h"
#include "webext/common/HttpExtension.h"
#include "webext/common/RequestContext.h"

namespace quillon::webext {

class ParameterNameList;

class ExtensionServer {
public:
    explicit ExtensionServer(char delimiter = '&');
    virtual ~ExtensionServer();
    ExtensionServer(const ExtensionServer&) = delete;
    ExtensionServer& operator=(const ExtensionServer&) = delete;

    // The library's one server object, which the exports call; NULL when there is none.
    static ExtensionServer* Current();

    virtual DispatchCode DispatchCommand(RequestContext* context, LPSTR query, LPSTR command);
    virtual BOOL OnDispatchError(RequestContext* context, DispatchCode code);
    virtual void EndHtml(RequestContext* context);
    virtual void BeginHtml(RequestContext* context);
    virtual void WriteDefaultTitle(RequestContext* context);
    virtual LPCSTR GetDefaultTitle() const;
    virtual DWORD HttpExtensionProc(EXTENSION_CONTROL_BLOCK* ecb);
    virtual BOOL GetExtensionVersion(HSE_VERSION_INFO* version);
    virtual ResponseBuffer* CreateResponseBuffer();
    virtual BOOL BeginRequest(RequestContext* context);
    virtual const CommandTable* GetCommandTable() const;

    // The text ends in "\r\n"; everything up to here counts as the header block.
    void AppendHeader(RequestContext* context, LPCSTR text);

    char Delimiter() const { return m_delimiter; }

protected:
    // The base version, then the library's description from its string resource.
    BOOL GetVersionWithDescription(HSE_VERSION_INFO* version, UINT descriptionId);

private:
    struct Lookup {
        const CommandRow* row = nullptr;
        CommandRow* nameRow = nullptr; // the parameter-name row that belongs to it, if any
    };
    Lookup FindCommand(LPCSTR name) const;
    Lookup FindDefaultCommand() const;
    DispatchCode CallCommand(RequestContext* context, const Lookup& found, LPSTR parameters);
    DispatchCode BindPlain(const CommandRow& row, LPSTR parameters, Argument* args);
    DispatchCode BindNamed(const CommandRow& row, CommandRow& nameRow, LPSTR parameters,
                           Argument* args, std::string* strings);
    const ParameterNameList* NameList(const CommandRow& row, CommandRow& nameRow,
                                      DispatchCode& code);
    void FreeNameLists();

    char m_delimiter;
    CRITICAL_SECTION m_lock;
    std::vector<CommandRow*> m_cachedRows; // rows whose name list was built, under m_lock
};

// Reason phrase of an HTTP status; NULL for a status the framework does not send as itself.
LPCSTR StatusReason(DWORD status);

} // namespace quillon::webext
