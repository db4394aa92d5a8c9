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
  // newline and other control characters in the text are written as \\, \t,
  // \n and \xHH so a report cannot forge lines or drive the terminal.
  static std::string format(const std::vector<StoredReport>& reports);

  // Unix seconds as "YYYY-MM-DDTHH:MM:SSZ".
  static std::string isoUtc(std::int64_t unixSeconds);
};

}  // namespace kart::service
