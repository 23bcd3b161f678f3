// The content of one file on its way from a template into the target, with
// its fields filled. A text file streams through TextFieldStream, held only
// from the first place a field may stand; an office document of at most
// kFieldFileLimit bytes is gathered whole, filled, then handed on; any
// other file, and one declared too large to be filled, passes through as
// it comes, unbuffered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/fields/file_fields.h"
#include "core/fields/text_field_stream.h"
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

  // `values` null: nothing is filled. They outlive the fill.
  explicit ContentFill(const TemplateFieldValues* values) : values_(values) {}

  // A new file `fileName` of `declaredSize` bytes as its source declares
  // them. Content that outgrows the limit all the same passes from there
  // on, as it is.
  void Start(TextView fileName, std::uint64_t declaredSize, const Text& shownName) {
    mode_ = Mode::Pass;
    fileName_ = Text(fileName);
    shownName_ = shownName;
    bytes_.clear();
    if (PassesAsItComes(values_, fileName, declaredSize)) return;
    if (IsFilledAsText(fileName)) {
      if (!text_) text_ = std::make_unique<TextFieldStream>(*values_);
      text_->Start();
      mode_ = Mode::Stream;
      return;
    }
    mode_ = Mode::Gather;
    bytes_.reserve(static_cast<std::size_t>(declaredSize));
  }

  // The next piece of content, `last` when the end follows. `write(data,
  // size)` takes what goes to the file now and returns false when it
  // fails.
  template <typename Write>
  bool Add(const char* data, std::size_t size, bool last, Write&& write) {
    switch (mode_) {
      case Mode::Pass:
        break;
      case Mode::Stream:
        return text_->Add(std::string_view(data, size), last, write);
      case Mode::Gather: {
        if (bytes_.size() + size <= kFieldFileLimit) {
          bytes_.append(data, size);
          return true;
        }
        // Too large to be filled: what was gathered goes first, as it is.
        mode_ = Mode::Pass;
        const bool written = bytes_.empty() || write(bytes_.data(), bytes_.size());
        std::string().swap(bytes_);
        if (!written) return false;
        break;
      }
    }
    return size == 0 || write(data, size);
  }

  // The end of a whole file: the rest of its content, filled, goes to the
  // file. A file that cannot be filled goes as it is and is counted in
  // `result` (notFilled, firstNotFilled, notFilledReason).
  template <typename Write>
  bool End(Write&& write, TemplateFillResult& result) {
    const Mode mode = mode_;
    mode_ = Mode::Pass;
    FieldFill fill;
    bool written = true;
    if (mode == Mode::Stream) {
      written = text_->End(write, fill);
    } else if (mode == Mode::Gather) {
      fill = FillFieldsInFile(fileName_, bytes_, *values_);
      const std::string& content = fill.outcome == FieldFillOutcome::Filled ? fill.bytes : bytes_;
      written = content.empty() || write(content.data(), content.size());
      std::string().swap(bytes_);
    }
    if (fill.outcome == FieldFillOutcome::CannotFill && result.notFilled++ == 0) {
      result.firstNotFilled = shownName_;
      result.notFilledReason = fill.reason;
    }
    return written;
  }

 private:
  enum class Mode { Pass, Stream, Gather };

  const TemplateFieldValues* const values_;
  Mode mode_ = Mode::Pass;
  Text fileName_;
  Text shownName_;
  std::string bytes_;                      // an office document, gathered
  std::unique_ptr<TextFieldStream> text_;  // made for the first text file
};

}  // namespace tarnwick
