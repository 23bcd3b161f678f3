// The content of one file on its way from a template into the target, with
// its fields filled: a file of a kind that is filled (HoldsFillableContent)
// and of at most kFieldFileLimit bytes is gathered whole, filled, then
// handed on; any other file passes through as it comes, unbuffered.
#pragma once

#include <cstdint>
#include <string>

#include "core/fields/file_fields.h"
#include "core/writing/fill_types.h"

namespace tarnwick {

class ContentFill {
 public:
  // Whether the content of a file `fileName` of `size` bytes passes as it
  // comes, never gathered: nothing is filled (`values` null), its kind
  // never is, or it is too large to be.
  static bool PassesAsItComes(const TemplateFieldValues* values, TextView fileName,
                              std::uint64_t size) {
    return !values || !HoldsFillableContent(fileName) || size > kFieldFileLimit;
  }

  // A new file `fileName` of `declaredSize` bytes as its source declares
  // them; `values` null: nothing is filled. A file declared too large to
  // be filled is never gathered; content that outgrows the limit all the
  // same passes from there on.
  void Start(const TemplateFieldValues* values, TextView fileName, std::uint64_t declaredSize,
             const Text& shownName) {
    values_ = values;
    gathering_ = !PassesAsItComes(values, fileName, declaredSize);
    fileName_ = Text(fileName);
    shownName_ = shownName;
    bytes_.clear();
    if (gathering_) bytes_.reserve(static_cast<std::size_t>(declaredSize));
  }

  // The next piece of content. `write(data, size)` takes what goes to the
  // file now and returns false when it fails.
  template <typename Write>
  bool Add(const char* data, std::size_t size, Write&& write) {
    if (gathering_) {
      if (bytes_.size() + size <= kFieldFileLimit) {
        bytes_.append(data, size);
        return true;
      }
      // Too large to be filled: what was gathered goes first, as it is.
      gathering_ = false;
      const bool written = bytes_.empty() || write(bytes_.data(), bytes_.size());
      std::string().swap(bytes_);
      if (!written) return false;
    }
    return size == 0 || write(data, size);
  }

  // The end of a whole file: the gathered content, filled, goes to the
  // file. A file that cannot be filled goes as it is and is counted in
  // `result` (notFilled, firstNotFilled, notFilledReason).
  template <typename Write>
  bool End(Write&& write, TemplateFillResult& result) {
    if (!gathering_) return true;
    gathering_ = false;
    const FieldFill fill = FillFieldsInFile(fileName_, bytes_, *values_);
    if (fill.outcome == FieldFillOutcome::CannotFill && result.notFilled++ == 0) {
      result.firstNotFilled = shownName_;
      result.notFilledReason = fill.reason;
    }
    const std::string& content = fill.outcome == FieldFillOutcome::Filled ? fill.bytes : bytes_;
    const bool written = content.empty() || write(content.data(), content.size());
    std::string().swap(bytes_);
    return written;
  }

 private:
  const TemplateFieldValues* values_ = nullptr;
  bool gathering_ = false;
  Text fileName_;
  Text shownName_;
  std::string bytes_;
};

}  // namespace tarnwick
