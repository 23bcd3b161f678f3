// MS-DOS times in archives are local times of the machine that extracts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/zip/zip_entry_times.h"

namespace tarnwick {
namespace {

// Sets the time zone for one test and restores the old one.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

constexpr std::uint64_t kSecond = 10000000ULL;
// 2022-06-19 01:38:48 UTC as a Windows file time.
constexpr std::uint64_t k0138Utc = 133000763280000000ULL;
constexpr std::uint32_t k0138Dos = 0x54D30CD8;

TEST(MsDosTime, IsLocalTime) {
  {
    TimeZone zone("UTC0");
    EXPECT_EQ(FileTimeOfDosDateTime(k0138Dos), k0138Utc);
  }
  {
    TimeZone zone("CST-8");  // China Standard Time, UTC+8
    EXPECT_EQ(FileTimeOfDosDateTime(k0138Dos), k0138Utc - 8 * 3600 * kSecond);
  }
  {
    TimeZone zone("EST5EDT,M3.2.0,M11.1.0");  // summer time in June: UTC-4
    EXPECT_EQ(FileTimeOfDosDateTime(k0138Dos), k0138Utc + 4 * 3600 * kSecond);
  }
}

}  // namespace
}  // namespace tarnwick
