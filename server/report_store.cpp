/*
 * Chooses the backend from the form of `where` and returns it behind the common interface, passing
 * failure reasons on unchanged.
 */
#include "report_store.h"

#include <strings.h>

#include "postgres_report_store.h"
#include "sqlite_report_store.h"

namespace kart::service {

bool ReportStore::isPostgres(const std::string& where) {
  // The lengths cover the prefix including "://", so a file named "postgres.db" stays SQLite.
  return strncasecmp(where.c_str(), "postgresql://", 13) == 0 || strncasecmp(where.c_str(), "postgres://", 11) == 0;
}

Result<std::unique_ptr<ReportStore>> ReportStore::open(const std::string& where, Use use) {
  using R = Result<std::unique_ptr<ReportStore>>;
  if (isPostgres(where)) {
    auto opened = PostgresReportStore::open(where, use);
    if (!opened.ok()) return R::failure(opened.error());
    // Moves the pointer out, converting it to the base type.
    return R::success(std::move(opened).value());
  }
  auto opened = SqliteReportStore::open(where, use);
  if (!opened.ok()) return R::failure(opened.error());
  return R::success(std::move(opened).value());
}

}  // namespace kart::service
