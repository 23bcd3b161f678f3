// Claims project numbers in an output folder that holds FOLDERS project
// folders and a register of ROWS rows, and prints the time of reading the
// next number without the lock (what the name line does) and of whole
// claims (lock, next number, folder, row). Run by number_claim_bench.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/naming/name_check.h"
#include "core/numbers/number_claim.h"
#include "host/code_page.h"
#include "host/posix/posix_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick;
  if (argc != 3) {
    std::fprintf(stderr, "usage: number_claim_bench OUTPUT-FOLDER CLAIMS\n");
    return 2;
  }
  PosixHost host;
  const Text out = Cp936FromUtf8(argv[1]);
  const int claims = std::atoi(argv[2]);
  const NumberSeries series = *SeriesOf(kDefaultNumberFormat, DeriveDateValues({2026, 4, 1}));

  std::vector<double> reads;
  for (int i = 0; i < claims; ++i) {
    const auto start = Clock::now();
    NextNumberIn(host, out, series);
    reads.push_back(Milliseconds(Clock::now() - start));
  }

  NumberClaimRequest request;
  request.outputDirectory = out;
  request.series = series;
  request.folderNameOf = [](const Text& number) { return number + " 基准项目"; };
  request.nameProblem = [](const Text& name) { return NameComponentProblem(name); };
  request.rowOf = [](const Text& number, const Text& folderName) {
    RegisterRow row;
    row.number = number;
    row.folderName = folderName;
    row.projectName = "基准项目";
    row.creationDate = "2026-04-01";
    return row;
  };
  std::vector<double> times;
  Text last;
  for (int i = 0; i < claims; ++i) {
    const auto start = Clock::now();
    const NumberClaim claim = ClaimNumberAndFolder(host, request);
    times.push_back(Milliseconds(Clock::now() - start));
    if (claim.status != ClaimStatus::Created || !claim.rowWritten) {
      std::fprintf(stderr, "claim %d failed\n", i);
      return 1;
    }
    last = claim.number;
  }
  std::printf("next number (no lock): median %.1f ms, max %.1f ms\n", Median(reads),
              *std::max_element(reads.begin(), reads.end()));
  std::printf("claim: median %.1f ms, max %.1f ms over %d claims (last number %s)\n", Median(times),
              *std::max_element(times.begin(), times.end()), claims, last.c_str());
  return 0;
}
