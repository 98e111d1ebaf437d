#pragma once
#include "reprint/OwningStringMap.h"
#include "reprint/PrinterModel.h"

// Model name to model; owns its records.
class CModelMap : public OwningStringMap<CPrinterModel> {};
