// Another program that appends to the file in a tight loop while a command changes it, as the
// file's owner and as another user: success is never reported over a torn file.
#include "OtherPrograms.h"

namespace kestrune::testing {
namespace {

class WriterInATightLoop : public AsOwnerAndOther {};

// A process that keeps appending, opening and closing the file each time. It stops between two
// appends: a kill could cut one short at a page boundary.
class LoopingWriter {
 public:
  explicit LoopingWriter(const std::string& path) {
    int stop[2];
    if (::pipe(stop) != 0) {
      throw std::runtime_error("pipe failed");
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(stop[1]);
      ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
      char ignored;
      while (::read(stop[0], &ignored, 1) < 0) {  // until the parent closes its end
        Intrude(path, Intrusion::Append);
      }
      ::_exit(0);
    }
    ::close(stop[0]);
    stop_fd_ = stop[1];
  }
  LoopingWriter(const LoopingWriter&) = delete;
  LoopingWriter& operator=(const LoopingWriter&) = delete;
  ~LoopingWriter() {
    ::close(stop_fd_);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }

 private:
  pid_t child_ = -1;
  int stop_fd_ = -1;
};

bool OnlyAppendedChunks(const ByteVector& bytes, std::size_t from) {
  if (from > bytes.size() || (bytes.size() - from) % kAppended.size() != 0) {
    return false;
  }
  for (std::size_t at = from; at < bytes.size(); at += kAppended.size()) {
    if (!std::equal(kAppended.begin(), kAppended.end(), bytes.begin() + static_cast<long>(at))) {
      return false;
    }
  }
  return true;
}

// What the writer appended before the command opened the file is the file it found: success
// means `now` is the protected form of the data with some chunks, followed by more chunks.
bool WhollyProtectedWithChunks(const ByteVector& data, const ByteVector& now) {
  ByteVector found = data;
  while (found.size() + 7 <= now.size()) {
    const ByteVector protected_file = ProtectedForm(found, kKey);
    if (std::equal(protected_file.begin(), protected_file.end(), now.begin())) {
      return OnlyAppendedChunks(now, protected_file.size());
    }
    found.insert(found.end(), kAppended.begin(), kAppended.end());
  }
  return false;
}

// Where no lease tells of the writer, its append can land just before the trailer's, which then
// covers the start of that chunk: both programs wrote the same bytes at the same moment, which
// nothing can put back, and the report says that the file may be damaged. What is left past the
// data is then the writer's letters and the trailer, and never a scrambled byte.
bool OnlyWritersLetters(const ByteVector& bytes, std::size_t from) {
  return std::all_of(bytes.begin() + static_cast<long>(from), bytes.end(), [](std::uint8_t b) {
    return kAppended.find(static_cast<char>(b)) != std::string::npos;
  });
}

// After a failure: the data followed by the writer's chunks; or, where the report says that
// what was written could not be wholly put back, those with the new trailer among them, where the
// file ended when the command opened it.
bool UntouchedOrWithTrailerLeft(const ByteVector& data, ByteVector now, const std::string& report) {
  if (!std::equal(data.begin(), data.end(), now.begin())) {
    return false;
  }
  if (report.find("could not be wholly put back") != std::string::npos) {
    const auto trailer = std::search(now.begin() + static_cast<long>(data.size()), now.end(),
                                     ProtectedMarker.begin(), ProtectedMarker.end());
    if (trailer == now.end()) {
      return false;
    }
    now.erase(trailer, trailer + static_cast<long>(ProtectedMarker.size()));
    return OnlyAppendedChunks(now, data.size()) || OnlyWritersLetters(now, data.size());
  }
  return OnlyAppendedChunks(now, data.size());
}

TEST_P(WriterInATightLoop, NeverSeesSuccessOverATornFile) {
  const ByteVector data = PatternBytes(3000, 8);
  const std::string path = MakeFile(data);
  EXPECT_EQ(RunAs(GetParam(), dir_,
                  [&] {
                    Findings findings;
                    for (int round = 0; round < 20; ++round) {
                      WriteFile(path, data);
                      std::string report;
                      {
                        const LoopingWriter writer(path);
                        ::usleep(1000);
                        try {
                          ProtectFile(path, kKey, [] { return true; });
                        } catch (const KestruneError& error) {
                          report = ErrorReportText(error);
                        }
                      }
                      const ByteVector now = ReadFile(path);
                      const std::string round_text = "round " + std::to_string(round) + ": ";
                      if (report.empty()) {
                        findings.Expect(WhollyProtectedWithChunks(data, now),
                                        round_text + "success over a torn file");
                        continue;
                      }
                      findings.Expect(
                          report.find("Another program opened or changed file") == 0 ||
                              report.find("being used by another process") != std::string::npos,
                          round_text + report);
                      findings.Expect(UntouchedOrWithTrailerLeft(data, now, report),
                                      round_text + "failure left a changed file: " + report);
                    }
                    return findings.Text();
                  }),
            "");
}

INSTANTIATE_TEST_SUITE_P(BothWays, WriterInATightLoop, ::testing::Values(As::Owner, As::OtherUser),
                         NameOf);

}  // namespace
}  // namespace kestrune::testing
