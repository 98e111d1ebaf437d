/*
 * Declares the class that answers lanternguide's queries. The framework asks it for the command
 * table, then calls the handler of the matching row.
 */
#pragma once
// lanternguide's server object: the help pages.

#include "webext/common/ExtensionServer.h"

namespace quillon::webext {

class CVkmExtension : public ExtensionServer {
public:
    CVkmExtension();
    ~CVkmExtension() override;

    BOOL GetExtensionVersion(HSE_VERSION_INFO* version) override;
    const CommandTable* GetCommandTable() const override;

    // The handlers must be public because CommandTable.cpp takes their addresses from outside the
    // class.
    void Default(RequestContext* context);
    // Each sends its fixed page.
    void Index(RequestContext* context);
    void Title(RequestContext* context);
    void Topic(RequestContext* context);
    void Intro(RequestContext* context);
    void Lookout(RequestContext* context);
    void Helm(RequestContext* context);
    void Useful(RequestContext* context);
    void Trouble(RequestContext* context);
};

} // namespace quillon::webext
