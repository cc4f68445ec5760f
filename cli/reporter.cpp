// Where a conversion's message lines and progress go.
#include "cli/reporter.h"

#include <unistd.h>

#include <cstring>

namespace cli {
namespace {

// Sends message lines and progress either straight to standard error or as framed records down a
// pipe, and takes those records apart again at the reading end. Send and RecordReader::Next are
// the two halves of one format: a kind byte, four length bytes, then the payload. PutInt and
// GetInt fix the integers as little-endian, lowest byte first, so a change to one half needs the
// same change in the other.
void PutInt(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetInt(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  // The cast through unsigned char matters where char is signed: a byte of 0x80 or more would
  // otherwise spread its sign over the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

}  // namespace

StderrReporter::StderrReporter(bool drawProgress) {
  if (drawProgress) Progress_ = std::make_unique<ProgressLine>(STDERR_FILENO);
}

void StderrReporter::Line(const std::string& line) {
  if (Progress_)
    Progress_->Print(line);
  else
    WriteAll(STDERR_FILENO, line + "\n");
}

void StderrReporter::Progress(const std::string& file, int pass, int passes, int percent) {
  if (Progress_) Progress_->Show(ProgressText(file, pass, passes, percent));
}

void StderrReporter::Finish() {
  if (Progress_) Progress_->Clear();
}

void PipeReporter::Send(RecordKind kind, const std::string& payload) {
  std::string record(1, static_cast<char>(kind));
  PutInt(record, static_cast<std::uint32_t>(payload.size()));
  record += payload;
  WriteAll(Fd_, record);
}

void PipeReporter::Line(const std::string& line) { Send(RecordKind::Line, line); }

void PipeReporter::Temporary(const std::string& path, bool created) {
  Send(created ? RecordKind::Temporary : RecordKind::TemporaryGone, path);
}

void PipeReporter::Progress(const std::string& file, int pass, int passes, int percent) {
  if (!SendProgress_) return;
  std::string payload;
  PutInt(payload, static_cast<std::uint32_t>(pass));
  PutInt(payload, static_cast<std::uint32_t>(passes));
  PutInt(payload, static_cast<std::uint32_t>(percent));
  payload += file;
  Send(RecordKind::Progress, payload);
}

bool RecordReader::Next(Record& record) {
  if (Buffer_.size() < 5) return false;
  const std::uint32_t size = GetInt(Buffer_, 1);
  // An incomplete record stays in the buffer untouched, and its header is read again next time. A
  // Line of "abc" needs 5 + 3 = 8 bytes; with 7 the answer is still false.
  if (Buffer_.size() < 5 + static_cast<std::size_t>(size)) return false;
  record.kind = static_cast<RecordKind>(Buffer_[0]);
  const std::string payload = Buffer_.substr(5, size);
  Buffer_.erase(0, 5 + static_cast<std::size_t>(size));
  // Progress needs its three integers, 12 bytes; a shorter one, like an unknown kind, is handed
  // out as a Line.
  if (record.kind == RecordKind::Progress && payload.size() >= 12) {
    record.pass = static_cast<int>(GetInt(payload, 0));
    record.passes = static_cast<int>(GetInt(payload, 4));
    record.percent = static_cast<int>(GetInt(payload, 8));
    record.line = payload.substr(12);
  } else if (record.kind == RecordKind::Temporary || record.kind == RecordKind::TemporaryGone) {
    record.line = payload;
  } else {
    record.kind = RecordKind::Line;
    record.line = payload;
  }
  return true;
}

}  // namespace cli
