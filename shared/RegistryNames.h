#pragma once
// Registry keys and values that vellum, lantern and gantry share with the suite's installer.
// Paths hold single backslashes, as the registry spells them.

namespace quillon::names {

// The suite's own keys (HKEY_CURRENT_USER for a user's settings, HKEY_LOCAL_MACHINE for the
// installer's values).
inline constexpr char kSoftwareKey[] = "Software";
inline constexpr char kQorSubkey[] = "Qor";
inline constexpr char kQorKey[] = "Software\\Qor";
inline constexpr char kQuillonSubkey[] = "Quillon";
inline constexpr char kQuillonKey[] = "Software\\Qor\\Quillon";
inline constexpr char kVellumSubkey[] = "VELLUM";
inline constexpr char kVellumKey[] = "Software\\Qor\\Quillon\\VELLUM";

// vellum's per-user settings under kVellumKey.
inline constexpr char kWindowPosX[] = "WindowPosX";
inline constexpr char kWindowPosY[] = "WindowPosY";
inline constexpr char kPrinterName[] = "PrinterName";
inline constexpr char kAlwaysOnTop[] = "AlwaysOnTop";
inline constexpr char kDeleteFile[] = "DeleteFile";

// Per machine, written by the installer and only read by the programs.
inline constexpr char kVellumHelp[] = "VELLUMHLP"; // under kVellumKey
inline constexpr char kVellumProgram[] = "VELLUM"; // vellum's command line, for gantry
inline constexpr char kGantryHelp[] = "GANTRYHLP";

// One subkey per printer model; the model's driver name is kModelPrefix + the subkey name.
inline constexpr char kPrinterModelsKey[] = "Software\\Qor\\Quillon\\Printers";
inline constexpr char kModelPrefix[] = "Qor ";
inline constexpr char kVspool[] = "VSPOOL";
inline constexpr char kVaultSupport[] = "VaultSupport";
inline constexpr char kVaultSupportCJ[] = "VaultSupportCJ";
inline constexpr char kWebLookout[] = "WebLookout";
inline constexpr char kWebHelm[] = "WebHelm";

// Windows' own keys that the programs read.
inline constexpr char kWindowsControlKey[] = "System\\CurrentControlSet\\Control\\Windows";
inline constexpr char kCsdVersion[] = "CSDVersion";
inline constexpr char kSpoolerPrintersKey[] = "System\\CurrentControlSet\\control\\Print\\Printers";
inline constexpr char kPrinterDriver[] = "Printer Driver";

} // namespace quillon::names
