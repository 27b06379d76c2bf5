// The one order in which reports list suppressions and errors.
#pragma once

#include "model/suppression.h"

namespace hushtally::scan {

// Path bytes, then line, then column, then tool name: negative, zero or
// positive.
int compare_suppressions(const model::Suppression& a,
                         const model::Suppression& b);
// compare_suppressions(a, b) < 0.
bool suppression_less(const model::Suppression& a, const model::Suppression& b);
// Path bytes, then message bytes.
bool scan_error_less(const model::ScanError& a, const model::ScanError& b);
// Sorts both lists stably in those orders; removes nothing.
void sort_report(model::Report& report);

}  // namespace hushtally::scan
