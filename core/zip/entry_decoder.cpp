#include "core/zip/entry_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#if TARNWICK_HAVE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#endif

namespace tarnwick {
namespace {

constexpr std::size_t kInputSize = 131072;
// zlib and ISA-L count their buffers in 32 bits.
constexpr std::size_t kMaxStep = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t piece = std::min(size, kMaxStep);
#if TARNWICK_HAVE_ISAL
    crc = crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(data), piece);
#else
    crc = static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(piece)));
#endif
    data += piece;
    size -= piece;
  }
  return crc;
}

class EntryDecoder::ZlibInflater {
 public:
  ZlibInflater() { ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  ~ZlibInflater() {
    if (ready_) inflateEnd(&stream_);
  }
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;

  bool Reset() {
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    crc_ = 0;
    return ready_ && inflateReset(&stream_) == Z_OK;
  }
  bool NeedsInput() const { return stream_.avail_in == 0; }
  void Feed(char* input, std::size_t size) {
    stream_.next_in = reinterpret_cast<Bytef*>(input);
    stream_.avail_in = static_cast<uInt>(size);
  }
  std::uint32_t crc() const { return crc_; }

  Step Inflate(char* out, std::size_t room, std::size_t& made, bool& consumed) {
    const uInt availIn = stream_.avail_in;
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(std::min(room, kMaxStep));
    const uInt availOut = stream_.avail_out;
    const int rc = inflate(&stream_, Z_NO_FLUSH);
    made = availOut - stream_.avail_out;
    consumed = stream_.avail_in != availIn;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Step::Failed;
    crc_ = Crc32(crc_, out, made);
    return rc == Z_STREAM_END ? Step::Ended : Step::Going;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
  std::uint32_t crc_ = 0;
};

#if TARNWICK_HAVE_ISAL

class EntryDecoder::IsalInflater {
 public:
  IsalInflater() { isal_inflate_init(&state_); }

  bool Reset() {
    isal_inflate_reset(&state_);
    state_.crc_flag = ISAL_GZIP_NO_HDR;  // raw deflate, with the gzip (and ZIP) CRC-32
    state_.hist_bits = 0;                // the whole 32 KiB window
    state_.next_in = nullptr;
    state_.avail_in = 0;
    crc_ = 0;
    return true;
  }
  bool NeedsInput() const { return state_.avail_in == 0; }
  void Feed(char* input, std::size_t size) {
    state_.next_in = reinterpret_cast<std::uint8_t*>(input);
    state_.avail_in = static_cast<std::uint32_t>(size);
  }
  // The CRC-32 of the content up to the last call that did not fail.
  std::uint32_t crc() const { return crc_; }

  // The end is block_state reaching ISAL_BLOCK_FINISH, not a return code.
  // Once the input is all read, ISA-L may still hold up to a window of
  // content in its own buffer, which calls with no input bring out.
  Step Inflate(char* out, std::size_t room, std::size_t& made, bool& consumed) {
    const std::uint32_t availIn = state_.avail_in;
    const std::int16_t heldIn = state_.tmp_in_size;
    state_.next_out = reinterpret_cast<std::uint8_t*>(out);
    state_.avail_out = static_cast<std::uint32_t>(std::min(room, kMaxStep));
    const std::uint32_t availOut = state_.avail_out;
    const int rc = isal_inflate(&state_);
    made = availOut - state_.avail_out;
    consumed = state_.avail_in != availIn || state_.tmp_in_size != heldIn;
    if (rc < 0 || rc == ISAL_NEED_DICT) return Step::Failed;
    crc_ = state_.crc;
    return state_.block_state == ISAL_BLOCK_FINISH ? Step::Ended : Step::Going;
  }

 private:
  inflate_state state_{};
  std::uint32_t crc_ = 0;
};

#else

// A build without ISA-L: never made.
class EntryDecoder::IsalInflater {};

#endif

EntryDecoder::EntryDecoder(Inflater inflater)
    : inflater_(HasFastInflater() ? inflater : Inflater::Zlib), input_(new char[kInputSize]) {}

EntryDecoder::~EntryDecoder() = default;

bool EntryDecoder::HasFastInflater() { return TARNWICK_HAVE_ISAL != 0; }

void EntryDecoder::Start(Method method, std::uint64_t declaredSize, EntryData& data) {
  method_ = method;
  data_ = &data;
  declared_ = declaredSize;
  produced_ = 0;
  crc_ = 0;
  fellBack_ = false;
  done_ = false;
  inputEnded_ = false;
  if (method != Method::Deflated) return;
#if TARNWICK_HAVE_ISAL
  if (inflater_ == Inflater::Fast) {
    if (!isal_) isal_ = std::make_unique<IsalInflater>();
    isal_->Reset();
    return;
  }
#endif
  if (!zlib_) zlib_ = std::make_unique<ZlibInflater>();
  if (!zlib_->Reset()) done_ = true;
}

EntryDecoder::Status EntryDecoder::Next(char* out, std::size_t capacity, std::size_t& made) {
  made = 0;
  if (done_ || capacity == 0) return Status::Damaged;
  const Status status = method_ == Method::Stored ? NextStored(out, capacity, made)
                                                  : NextInflated(out, capacity, made);
  if (status != Status::More) done_ = true;
  if (status == Status::Damaged) made = 0;  // nothing of a damaged entry is to be kept
  return status;
}

// Stored data is its content; the caller has checked that both sizes agree.
EntryDecoder::Status EntryDecoder::NextStored(char* out, std::size_t capacity, std::size_t& made) {
  const std::uint64_t left = declared_ - produced_;
  const std::size_t wanted = left < capacity ? static_cast<std::size_t>(left) : capacity;
  while (made < wanted) {
    const std::size_t got = data_->Read(out + made, wanted - made);
    if (got == 0) return Status::Damaged;
    made += got;
  }
  crc_ = Crc32(crc_, out, made);
  produced_ += made;
  return produced_ == declared_ ? Status::Ended : Status::More;
}

// One call of whichever inflater works on the entry, with input given
// first when it has none. A call that reads nothing and makes nothing
// makes no progress: then the data has ended before the deflate stream.
template <typename Inflating>
EntryDecoder::Status EntryDecoder::Pump(Inflating& inflating, char* out, std::size_t room,
                                        std::size_t& made, Step& step) {
  if (inflating.NeedsInput() && !inputEnded_) {
    const std::size_t got = data_->Read(input_.get(), kInputSize);
    if (got == 0) {
      inputEnded_ = true;
    } else {
      inflating.Feed(input_.get(), got);
    }
  }
  bool consumed = false;
  step = inflating.Inflate(out, room, made, consumed);
  if (step == Step::Failed) return Status::Damaged;
  if (step == Step::Going && made == 0 && !consumed) return Status::Damaged;
  return Status::More;
}

// Inflates into `out`, at most one byte more than is still declared: that
// byte shows content beyond the declared size before any more is made.
EntryDecoder::Status EntryDecoder::NextInflated(char* out, std::size_t capacity,
                                                std::size_t& made) {
  const std::uint64_t left = declared_ - produced_;
  const std::size_t room = left < capacity ? static_cast<std::size_t>(left) + 1 : capacity;
  while (made < room) {
    std::size_t piece = 0;
    Step step = Step::Going;
    Status status = Status::More;
#if TARNWICK_HAVE_ISAL
    if (inflater_ == Inflater::Fast && !fellBack_) {
      status = Pump(*isal_, out + made, room - made, piece, step);
      if (status == Status::Damaged) {
        // What ISA-L refuses or stops on, zlib gets to try: it starts over
        // and must agree with the content already handed out.
        if (!FallBack(produced_ + made, isal_->crc())) return Status::Damaged;
        continue;
      }
      crc_ = isal_->crc();
    } else
#endif
    {
      status = Pump(*zlib_, out + made, room - made, piece, step);
      crc_ = zlib_->crc();
    }
    if (status == Status::Damaged) return Status::Damaged;
    made += piece;
    if (made > left) return Status::Damaged;
    if (step == Step::Ended) {
      produced_ += made;
      return produced_ == declared_ ? Status::Ended : Status::Damaged;
    }
  }
  produced_ += made;
  return Status::More;
}

// zlib inflates the entry again from its first byte; the first `delivered`
// bytes, handed out already, are made again only to check their CRC-32.
bool EntryDecoder::FallBack(std::uint64_t delivered, std::uint32_t deliveredCrc) {
  fellBack_ = true;
  if (!data_->Rewind()) return false;
  inputEnded_ = false;
  if (!zlib_) zlib_ = std::make_unique<ZlibInflater>();
  if (!zlib_->Reset()) return false;
  constexpr std::size_t kScratchSize = 65536;
  const std::unique_ptr<char[]> scratch(new char[kScratchSize]);
  std::uint64_t again = 0;
  while (again < delivered) {
    const std::uint64_t left = delivered - again;
    std::size_t piece = 0;
    Step step = Step::Going;
    const std::size_t room = left < kScratchSize ? static_cast<std::size_t>(left) : kScratchSize;
    if (Pump(*zlib_, scratch.get(), room, piece, step) == Status::Damaged) {
      return false;
    }
    again += piece;
    if (step == Step::Ended && again < delivered) return false;
  }
  return zlib_->crc() == deliveredCrc;
}

}  // namespace tarnwick
