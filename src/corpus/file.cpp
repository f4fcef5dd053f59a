// FILE: corpus file names on the CD-ROM drive and block positioning.
#include "corpus/file.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

char CD_ROM_drive_letter = 0;

}  // namespace

void SetCDROMLetter(int drive) { CD_ROM_drive_letter = static_cast<char>('A' + drive); }

std::unique_ptr<plat::dos::File> OpenTLG(const char* file_name) {
  if (std::strlen(file_name) > kMaxTLGName) {
    return nullptr;
  }
  std::array<char, 80> path{};
  std::snprintf(path.data(), path.size(), "%c:%s", CD_ROM_drive_letter, file_name);
  return plat::dos::File::open(path.data(), plat::dos::Mode::ReadBinary);
}

void MoveToBlock(plat::dos::File* fp, std::uint32_t Block) {
  fp->seek(static_cast<long>(Block) * static_cast<long>(kBlockSize), plat::dos::Whence::Begin);
}
