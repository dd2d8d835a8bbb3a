// Google Benchmark cases for the checksum and the scrambler.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CRC.h"
#include "FileStream.h"
#include "Scrambler.h"

namespace {

using namespace kestrune;

void BM_UpdateCrc32(benchmark::State& state) {
  const std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5A);
  std::uint32_t crc = 0xFFFFFFFF;
  for (auto _ : state) {
    crc = UpdateCrc32(crc, data.data(), data.size());
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UpdateCrc32)->Arg(1024)->Arg(CrcBufferSize)->Arg(8 << 20);

// A sparse file of the given size in the temporary folder, removed afterwards.
class ScratchFile {
 public:
  explicit ScratchFile(std::int64_t size)
      : path_((std::filesystem::temp_directory_path() /
               ("kestrune-bench-" + std::to_string(::getpid()) + "-" + std::to_string(size)))
                  .string()) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, size) != 0) {
      std::abort();
    }
    ::close(fd);
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Each iteration protects and unprotects once, with the fsync of both.
void BM_ProtectAndUnprotectStream(benchmark::State& state) {
  const ScratchFile file(state.range(0));
  FileStream stream = FileStream::OpenExclusive(file.path());
  for (auto _ : state) {
    ProtectStream(stream, 1234);
    UnprotectStream(stream, 1234);
    stream.Truncate(state.range(0));  // drop the trailer: the next pass appends it again
  }
}
BENCHMARK(BM_ProtectAndUnprotectStream)
    ->Arg(3 * 1024)
    ->Arg(std::int64_t{4} << 30)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
