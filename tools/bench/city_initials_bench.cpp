// Times CityInitialsOf on city texts as the name line meets them while a
// city is typed (it asks for the initials on every change of the city), and
// prints the initials and the time of one call for each text.
#include <chrono>
#include <cstdio>

#include "core/naming/city_initials.h"

int main() {
  const char* const cities[] = {"北京",
                                "重庆",
                                "重庆市渝中区",
                                "厦门市思明区",
                                "乌鲁木齐",
                                "重量",
                                "阿坝藏族羌族自治州",
                                "Shanghai",
                                "广西壮族自治区南宁市青秀区"};
  constexpr int kCalls = 200000;
  for (const char* city : cities) {
    tarnwick::Text tracked = city;
    const tarnwick::Text initials = tarnwick::CityInitialsOf(tracked);
    std::size_t letters = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      tracked = city;
      letters += tarnwick::CityInitialsOf(tracked).size();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%-14s %6.0f ns a call\n", initials.c_str(),
                std::chrono::duration<double, std::nano>(elapsed).count() / kCalls);
    if (letters != initials.size() * kCalls) return 1;
  }
  return 0;
}
