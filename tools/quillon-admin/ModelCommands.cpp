// Printer models: the installer's registry keys that vellum and the web pages read.

#include <ostream>
#include <string>

#include "platform/registry/RegistryTree.h"
#include "platform/text/Cp932.h"
#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/Models.h"
#include "tools/quillon-admin/RegistryAccess.h"

namespace quillon::admin {

namespace {

// Pairs an option's name, without its dashes, with the registry value it sets.
struct StringValue {
    const char* option;
    const char* value;
};
// Add and List both walk this table and the next one, so a new row gives a value its option and
// its line in the listing.
const StringValue kStringValues[] = {
    {"web-lookout", "WebLookout"},  {"web-helm", "WebHelm"},  {"wvspec", "WVSPEC"},
    {"lookoutmain", "LOOKOUTMAIN"}, {"helmroot", "HELMROOT"},
};
struct DwordValue {
    const char* option;
    const char* value;
};
const DwordValue kDwordValues[] = {
    {"vault-support", "VaultSupport"},
    {"vault-support-cj", "VaultSupportCJ"},
    {"webqv-installed", "WebQvInstalled"},
    {"webqv-support", "WebQvSupport"},
};

// Collects and checks the whole input before InstallModel is called, so a bad option late in the
// line leaves the registry untouched.
int Add(const std::vector<std::string>& words, Context& context) {
    // The accepted options are built from the tables; vspool stands apart because it has a
    // default.
    std::set<std::string> options{"vspool"};
    for (const StringValue& v : kStringValues)
        options.insert(v.option);
    for (const DwordValue& v : kDwordValues)
        options.insert(v.option);
    Arguments args(words, options, {"no-status-variables"});
    args.Expect(1, "model add <model> [options] (see --help)");
    ModelSpec spec;
    spec.name = ModelName(args.At(0));
    // VSPOOL is written even when the option is missing, then as "qvspool". The values from the
    // two tables are stored just when their option was given.
    spec.vspool = ToCp932(args.Value("vspool").value_or("qvspool"), 255, "--vspool");
    for (const StringValue& v : kStringValues) {
        if (auto text = args.Value(v.option))
            spec.strings.emplace_back(v.value, ToCp932(*text, 255, std::string("--") + v.option));
    }
    for (const DwordValue& v : kDwordValues) {
        // The whole DWORD range is allowed, in decimal or with 0x.
        if (auto text = args.Value(v.option))
            spec.dwords.emplace_back(
                v.value, ParseNumber(*text, 0, 0xFFFFFFFF, std::string("--") + v.option));
    }
    spec.statusVariables = !args.Flag("no-status-variables");
    InstallModel(spec);
    context.out << "model " << ToUtf8(spec.name) << " added (driver \"Qor " << ToUtf8(spec.name)
                << "\")\n";
    return 0;
}

// Deletes the model's key with everything below it. Printers that use the model's driver are not
// looked at.
int Remove(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(1, "model remove <model>");
    std::string name = ModelName(args.At(0));
    // Carries a "not found" out of the transaction, so that it can be reported as bad input (exit
    // code 2) and not as a failing registry.
    LONG missing = ERROR_SUCCESS;
    Check(registry::RunInTransaction([&]() -> LONG {
              RegistryKey models;
              LONG rc = models.Open(HKEY_LOCAL_MACHINE, kModelsKey);
              if (rc == ERROR_SUCCESS)
                  rc = registry::DeleteKeyTree(models.Handle(), name.c_str());
              // Reached both when the models key itself is missing and when it has no such model.
              // Returning success keeps Check from treating this as a failure; nothing has been
              // deleted by then.
              if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND)) {
                  missing = rc;
                  return ERROR_SUCCESS;
              }
              return rc;
          }),
          "removing the model");
    if (missing != ERROR_SUCCESS)
        throw InputError("no printer model '" + args.At(0) + "'");
    context.out << "model " << args.At(0) << " removed\n";
    return 0;
}

int List(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(0, "model list");
    RegistryKey models;
    LONG opened = models.Open(HKEY_LOCAL_MACHINE, kModelsKey);
    // A root where no model was ever added has no models key, which is a normal state and gives
    // exit code 0.
    if (opened == static_cast<LONG>(ERROR_FILE_NOT_FOUND)) {
        context.out << "no printer models\n";
        return 0;
    }
    if (opened != ERROR_SUCCESS)
        // An unreadable machine root is no empty one.
        throw StoreError("the registry could not be read (error " + std::to_string(opened) + ")");
    std::vector<std::string> names = models.SubKeys();
    if (names.empty())
        context.out << "no printer models\n";
    for (const std::string& name : names) {
        RegistryKey model;
        // A model whose key cannot be opened is left out, and the listing goes on with the next
        // one.
        if (model.Open(models.Handle(), name) != ERROR_SUCCESS)
            continue;
        context.out << ToUtf8(name) << "  (driver \"Qor " << ToUtf8(name) << "\")\n";
        if (auto vspool = model.String("VSPOOL"))
            context.out << "    VSPOOL = \"" << ToUtf8(*vspool) << "\"\n";
        else
            context.out << "    no VSPOOL: not a reprint model\n";
        // Values that are not set produce no line, so a missing value can be told from one that is
        // 0.
        for (const DwordValue& v : kDwordValues) {
            if (auto value = model.Dword(v.value))
                context.out << "    " << v.value << " = " << *value << "\n";
        }
        for (const StringValue& v : kStringValues) {
            if (auto value = model.String(v.value))
                context.out << "    " << v.value << " = \"" << ToUtf8(*value) << "\"\n";
        }
        RegistryKey variables;
        context.out << "    " << kStatusVariables
                    << (variables.Open(model.Handle(), kStatusVariables) == ERROR_SUCCESS
                            ? ": present\n"
                            : ": missing (not listed on the web pages)\n");
    }
    return 0;
}

} // namespace

// Gives the name in Shift-JIS, fit to be a single registry key. Add and Remove both use it, so the
// same typed name leads to the same key.
std::string ModelName(const std::string& utf8) {
    if (utf8.empty())
        throw InputError("a model name cannot be empty");
    std::string name = ToCp932(utf8, 255, "the model name");
    // A second byte may be 0x5C ("ソ", "表"); only a backslash of its own splits the key path.
    for (size_t i = 0; i < name.size(); ++i) {
        // Steps over the trail byte of a double-byte character. "表" is 0x95 0x5C: at 0x95 the
        // index moves past the 0x5C, which would otherwise look like a backslash and get the name
        // refused.
        if (IsCp932LeadByte(static_cast<BYTE>(name[i])) && i + 1 < name.size())
            ++i;
        else if (name[i] == '\\')
            throw InputError("a model name cannot hold '\\'");
    }
    return name;
}

// Creates the model's key with its values, or changes nothing. The texts in spec must already be
// Shift-JIS, since they are written as they are; Add and DemoCommand convert them first. An
// existing model is never overwritten but reported as an InputError.
void InstallModel(const ModelSpec& spec) {
    // Tells "already exists" apart from other registry errors once the transaction is over, so
    // that it becomes bad input and not a write failure.
    bool exists = false;
    LONG result = registry::RunInTransaction([&]() -> LONG {
        RegistryKey models;
        LONG rc = models.Create(HKEY_LOCAL_MACHINE, kModelsKey);
        if (rc != ERROR_SUCCESS)
            return rc;
        RegistryKey model;
        bool created = false;
        // Create also opens a key that is already there, and created tells the two cases apart.
        rc = model.Create(models.Handle(), spec.name, &created);
        if (rc != ERROR_SUCCESS)
            return rc;
        if (!created) {
            exists = true;
            return static_cast<LONG>(ERROR_ALREADY_EXISTS); // rolls back
        }
        // From here on rc holds the first failure: later writes are skipped once it is set, and
        // returning it drops the half-written key.
        rc = model.SetString("VSPOOL", spec.vspool);
        for (const auto& [value, text] : spec.strings) {
            if (rc == ERROR_SUCCESS)
                rc = model.SetString(value.c_str(), text);
        }
        for (const auto& [value, number] : spec.dwords) {
            if (rc == ERROR_SUCCESS)
                rc = model.SetDword(value.c_str(), number);
        }
        // This key holds no values here; its mere presence is what List reports as present or
        // missing.
        if (rc == ERROR_SUCCESS && spec.statusVariables) {
            RegistryKey variables;
            rc = variables.Create(model.Handle(), kStatusVariables);
        }
        return rc;
    });
    if (exists)
        throw InputError("printer model '" + ToUtf8(spec.name) + "' already exists");
    Check(result, "writing the model key");
}

// Expects a Shift-JIS name as ModelName returns it. An unchecked backslash would reach into a
// deeper key, and a key that cannot be opened for whatever reason counts as not there.
bool ModelExists(const std::string& name) {
    RegistryKey model;
    return model.Open(HKEY_LOCAL_MACHINE, std::string(kModelsKey) + "\\" + name) == ERROR_SUCCESS;
}

int ModelCommand(const std::string& verb, const std::vector<std::string>& words, Context& context) {
    if (verb == "add")
        return Add(words, context);
    if (verb == "remove")
        return Remove(words, context);
    // kHelp lets just add, remove and list through for this noun, so what is left here is list.
    return List(words, context);
}

} // namespace quillon::admin
