#pragma once
#include "reprint/OwningStringMap.h"
#include "reprint/ReprintPrinter.h"

// Printer name to reprint printer; owns its records.
class CPrinterMap : public OwningStringMap<CReprintPrinter> {};
