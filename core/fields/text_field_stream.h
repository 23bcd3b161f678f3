// The fields of a text file filled while its content comes in pieces, with
// the same bytes and outcome as FillFieldsInText gives for the whole file,
// without holding a file that has no field.
//
// Whatever encoding a file turns out to have (a file without a byte-order
// mark is UTF-8 only when all of it is well-formed UTF-8), its bytes before
// the first field stay as they are. So every byte before the first place
// where a field's name stands, in any encoding the file may have, is handed
// on as it comes; only from that place on is the content held, to be filled
// at its end. Also held meanwhile: the first bytes until the byte-order mark
// is known, and the last few of a piece that may begin a field's name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields/text_file_fields.h"

namespace tarnwick {

class TextFieldStream {
 public:
  // Takes the next bytes that go to the file; false when writing fails.
  using Write = std::function<bool(const char* data, std::size_t size)>;

  explicit TextFieldStream(const TemplateFieldValues& values);

  // A new file.
  void Start();
  // The next piece of the file's content, `last` when the end follows:
  // what is settled goes to `write`.
  bool Add(std::string_view piece, bool last, const Write& write);
  // The end of the file: the rest, filled, goes to `write`. `outcome`
  // tells how the fill went, without its bytes.
  bool End(const Write& write, FieldFill& outcome);

  // How many bytes of the file are held now.
  std::size_t held() const { return head_.size() + held_.size(); }

 private:
  enum class Mark { Unknown, None, Utf8, Utf16Le, Utf16Be };

  // Settles what it can of `data`, the bytes after the settled ones: up
  // to the first place a field may stand, or all but a last few bytes
  // that may begin one (none at the end). Returns how many; holds from
  // there when a field's name stands there whole.
  std::size_t Settle(std::string_view data, bool atEnd);
  // Takes the settled bytes into the trackers of where characters begin;
  // `lastOnes`: nothing follows them, nor is anything held.
  void Pass(std::string_view settled, bool lastOnes);
  // Where the earliest field's name stands whole in `data` (size when
  // nowhere), and in `partial` the earliest place where `data` ends
  // inside one (size when nowhere).
  std::size_t FindField(std::string_view data, std::size_t& partial) const;
  // Whether a field's name in the encodings the file may have stands at
  // `at` in `data`: whole, or cut off by the end of `data`.
  enum class Match { None, Cut, Whole };
  Match MatchAt(std::string_view data, std::size_t at) const;
  // Whether `at` in `data` is the second byte of a code page 936
  // character.
  bool SecondByteAt(std::string_view data, std::size_t at) const;
  // IsUtf8 over the settled bytes, a piece at a time.
  void TrackUtf8(std::string_view bytes);
  bool Overflowed() const;

  const TextFileFields fields_;
  // The names of the fields as bytes, in each form a file may hold them.
  std::vector<std::string> utf8Names_;
  std::vector<std::string> cp936Names_;
  std::vector<std::string> utf16LeNames_;
  std::vector<std::string> utf16BeNames_;

  Mark mark_ = Mark::Unknown;
  std::uint64_t received_ = 0;  // bytes added
  std::uint64_t settled_ = 0;   // bytes handed on
  bool secondByte_ = false;     // the next byte is a code page 936 second byte
  bool utf8Whole_ = true;       // the settled bytes are whole well-formed UTF-8 ...
  unsigned utf8Missing_ = 0;    // ... but for this many continuation bytes
  unsigned char utf8Low_ = 0;   // the range of the next continuation byte
  unsigned char utf8High_ = 0;
  bool holding_ = false;
  bool holdAtSecondByte_ = false;  // the held bytes begin with a second byte
  bool holdAfterUtf8_ = false;     // the bytes before the held ones are whole UTF-8
  bool passing_ = false;           // too large to be filled: everything passes
  std::string head_;               // not settled, not held yet
  std::string held_;               // from the first field on
};

}  // namespace tarnwick
