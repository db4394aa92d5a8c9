#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report_store.h"

namespace kart::service {

// Turns stored reports into the text `kart-service reports` prints.
class ReportListing {
 public:
  // One line per report: id, TAB, received time, TAB, text. Backslash, tab,
  // newline and other C0 controls are written as \\, \t, \n and \xHH, C1
  // controls and bidirectional marks as \uHHHH, bytes that are not UTF-8 as
  // \xHH, so a report can neither forge lines nor drive or reorder the terminal.
  static std::string format(const std::vector<StoredReport>& reports);

  // Unix seconds as "YYYY-MM-DDTHH:MM:SSZ".
  static std::string isoUtc(std::int64_t unixSeconds);
};

}  // namespace kart::service
