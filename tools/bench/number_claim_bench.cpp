// Project numbers in an output folder that holds many project folders and
// a long register: prints the time of reading the next number without the
// lock, of the name line's check (CheckNameLine: the next number, what
// stands where the folder would go, similar projects) while the register
// stays as it is and right after a claim changed it, and of whole claims
// (lock, next number, folder, row). Run by number_claim_bench.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/naming/name_check.h"
#include "core/numbers/number_claim.h"
#include "host/code_page.h"
#include "host/posix/posix_host.h"
#include "ui/name_line.h"

// The name line keeps the register's reading while the file is unchanged;
// builds from before that read it at every check.
#if __has_include("core/numbers/register_cache.h")
#define TARNWICK_NAME_LINE_CACHE 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Print(const char* what, const std::vector<double>& times) {
  std::printf("%-36s median %6.1f ms, max %6.1f ms over %zu\n", what, Median(times),
              *std::max_element(times.begin(), times.end()), times.size());
}

// What the window would ask for: the number, a blank, the project name.
tarnwick::CreationRequest NumberedRequest(const tarnwick::Text& out) {
  using namespace tarnwick;
  CreationRequest request;
  request.date = {2026, 4, 1};
  request.city = "北京";
  request.projectName = "项目5";
  request.separator = " ";
  request.dateFormat = DateStampFormat::YearMonth;
  request.slotKinds = {ElementKind::ProjectNumber, ElementKind::SeparatorItem,
                       ElementKind::ProjectName,   ElementKind::LeaveBlank,
                       ElementKind::LeaveBlank,    ElementKind::LeaveBlank};
  request.outputDirectory = out;
  request.numberFormat = kDefaultNumberFormat;
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick;
  if (argc != 3) {
    std::fprintf(stderr, "usage: number_claim_bench OUTPUT-FOLDER RUNS\n");
    return 2;
  }
  PosixHost host;
  const Text out = Cp936FromUtf8(argv[1]);
  const int runs = std::atoi(argv[2]);
  const NumberSeries series = *SeriesOf(kDefaultNumberFormat, DeriveDateValues({2026, 4, 1}));
  const CreationPlan plan = PlanCreation(NumberedRequest(out));
#ifdef TARNWICK_NAME_LINE_CACHE
  RegisterCache registers;
  const auto checkNameLine = [&] { return CheckNameLine(plan, host, &registers); };
#else
  const auto checkNameLine = [&] { return CheckNameLine(plan, host); };
#endif

  std::vector<double> reads;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    NextNumberIn(host, out, series);
    reads.push_back(Milliseconds(Clock::now() - start));
  }
  std::vector<double> checks;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    const NameLineCheck check = checkNameLine();
    checks.push_back(Milliseconds(Clock::now() - start));
    if (!check.plan.refusal.empty() || check.plan.similar.empty()) {
      std::fprintf(stderr, "the name line's check refused or found no similar project\n");
      return 1;
    }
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
  std::vector<double> claims;
  std::vector<double> checksAfterClaim;
  Text last;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    const NumberClaim claim = ClaimNumberAndFolder(host, request);
    claims.push_back(Milliseconds(Clock::now() - start));
    if (claim.status != ClaimStatus::Created || !claim.rowWritten) {
      std::fprintf(stderr, "claim %d failed\n", i);
      return 1;
    }
    last = claim.number;
    start = Clock::now();
    const NameLineCheck check = checkNameLine();
    checksAfterClaim.push_back(Milliseconds(Clock::now() - start));
    const std::uint64_t claimed = std::strtoull(last.c_str() + series.before.size(), nullptr, 10);
    if (check.plan.values.projectNumber != NumberText(series, claimed + 1)) {
      std::fprintf(stderr, "the name line shows %s after %s\n",
                   check.plan.values.projectNumber.c_str(), last.c_str());
      return 1;
    }
  }
  Print("next number (no lock):", reads);
  Print("name line check, register unchanged:", checks);
  Print("name line check after a claim:", checksAfterClaim);
  Print("claim:", claims);
  std::printf("last number claimed: %s\n", last.c_str());
  return 0;
}
