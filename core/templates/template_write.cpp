#include "core/templates/template_write.h"

#include "core/templates/template_plan.h"
#include "core/text/path.h"
#include "core/writing/claimed_names.h"
#include "core/writing/template_target.h"
#include "core/writing/template_writer.h"

namespace tarnwick {
namespace {

// What became of one file on the reading side. Stopped: the writing has
// failed, the writer tells why; SourceFailed: the source tells why.
enum class Outcome { Done, Stopped, SourceFailed };

// Hands the content of the entry `entry` to the writer, buffer by buffer.
Outcome CopyFile(TemplateSource& source, TemplateWriter& writer, const PlannedEntry& entry,
                 std::uint64_t declared) {
  FileTimes times;
  if (!source.Open(entry.index, times)) return Outcome::SourceFailed;
  if (writer.StartFile(times, declared) != TemplateWriter::FileStart::Write) {
    return Outcome::Stopped;
  }
  // Content that is not filled and takes more than one buffer is copied on
  // the writing side, inside the system where it can be. A smaller file is
  // read here at once, while the writing side writes the ones before it.
  if (declared > TemplateWriter::kBufferSize && writer.PassesAsItComes(declared)) {
    if (std::unique_ptr<ReadableFile> file = source.TakeFileToCopy()) {
      return writer.CopyWhole(std::move(file)) ? Outcome::Done : Outcome::Stopped;
    }
  }
  std::uint64_t left = declared;
  while (true) {
    // One byte more than is still declared, so that more shows (and a
    // small file is read whole at once).
    TemplateWriter::Buffer buffer =
        writer.TakeBuffer(left < TemplateWriter::kBufferSize ? static_cast<std::size_t>(left) + 1
                                                             : TemplateWriter::kBufferSize);
    if (!buffer) return Outcome::Stopped;
    std::size_t made = 0;
    const TemplateSource::Read read = source.Next(buffer.get(), buffer.capacity, made);
    if (read == TemplateSource::Read::Failed) {
      // The writer removes the file and ends the fill with the source's
      // failure.
      writer.GiveBack(std::move(buffer));
      writer.EndFile(source.failureStatus(), source.reason());
      return Outcome::Stopped;
    }
    if (made == 0) {
      writer.GiveBack(std::move(buffer));
    } else if (!writer.Write(std::move(buffer), made)) {
      return Outcome::Stopped;
    }
    left = made < left ? left - made : 0;
    if (read == TemplateSource::Read::Ended) {
      return writer.EndFile(TemplateFillStatus::Complete, {}) ? Outcome::Done : Outcome::Stopped;
    }
  }
}

}  // namespace

TemplateFillResult WriteTemplate(FileHost& host, TemplateSource& source, const Text& target,
                                 const TemplateFillOptions& options) {
  TemplatePlan plan;
  if (!PlanTemplate(source, options, TargetIgnoresCase(host, target), plan)) {
    TemplateFillResult result;
    result.status = source.failureStatus();
    result.failedName = source.failedName();
    result.reason = source.reason();
    return result;
  }
  return WritePlan(host, source, plan, target, options);
}

bool TargetIgnoresCase(FileHost& host, const Text& target) {
  // The target need not exist yet: its volume decides.
  return !target.empty() && host.NamesIgnoreCase(ExistingFolderAtOrAbove(host, target));
}

TemplateFillResult WritePlan(FileHost& host, TemplateSource& source, const TemplatePlan& plan,
                             const Text& target, const TemplateFillOptions& options) {
  TemplateFillResult result;
  if (source.Holds(target)) {
    result.status = TemplateFillStatus::TargetInsideTemplate;
    return result;
  }
  if (!PlanFits(host, plan, target, options, result)) return result;
  if (!MakeTarget(host, target, result)) return result;

  const Text prefix = WithSeparatorAtEnd(target);
  // The target itself, as its entries' parents name it.
  const Text targetFolder =
      prefix.size() > RootLengthOf(prefix) ? prefix.substr(0, prefix.size() - 1) : prefix;
  TemplateWriter writer(host, options);
  // Folders the writer could not make, adding to a folder where a file of
  // the user's holds their name: what they hold goes with them.
  ClaimedNames blocked(false);
  Outcome outcome = Outcome::Done;
  for (const PlannedEntry& entry : plan.entries) {
    const SourceEntry& from = plan.source[entry.index];
    if (blocked.InsideLeftOut(entry.relative)) continue;
    if (!entry.problem.empty()) {
      if (!writer.Refuse(from.shown)) break;
      continue;
    }
    const Text destination = prefix + entry.relative;
    if (from.isFolder) {
      if (!writer.MakeFolder(from.shown, destination)) break;
      if (writer.lastRefused()) blocked.LeaveOut(entry.relative);
      continue;
    }
    const std::size_t cut = LastSeparatorOf(entry.relative);
    const Text parent = cut == Text::npos ? targetFolder : prefix + entry.relative.substr(0, cut);
    const TemplateWriter::FileStart start = writer.PrepareFile(from.shown, parent, destination);
    if (start == TemplateWriter::FileStart::Stop) break;
    if (start == TemplateWriter::FileStart::Skip) {
      if (writer.lastRefused() && cut != Text::npos)
        blocked.LeaveOut(entry.relative.substr(0, cut));
      continue;
    }
    outcome = CopyFile(source, writer, entry, from.size);
    if (outcome != Outcome::Done) break;
  }
  // A failure of the writing side came first: it was queued before the
  // entry where reading stopped.
  if (!writer.Finish(result)) return result;
  if (outcome == Outcome::SourceFailed) {
    result.status = source.failureStatus();
    result.failedName = source.failedName();
    result.reason = source.reason();
    return result;
  }
  result.status =
      result.refused == 0 ? TemplateFillStatus::Complete : TemplateFillStatus::PartlyFilled;
  return result;
}

}  // namespace tarnwick
