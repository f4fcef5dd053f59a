// AUTHOR: the current author's open files.
#include "corpus/author.h"

#include <array>
#include <cstdio>

#include "corpus/file.h"
#include "platform/host.h"

namespace {

Author CurrAuth{};
bool text_views = true;

std::unique_ptr<plat::dos::File> OpenAuthorFile(int num, const char* name_format,
                                                const char* failure_format) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), name_format, num);
  auto file = OpenTLG(name.data());
  if (!file) {
    std::fprintf(plat::standardError(), failure_format, name.data());
  }
  return file;
}

}  // namespace

void NewAuthor(int num) {
  CloseAuthor();
  CurrAuth.number = num;
  CurrAuth.idtfile = OpenAuthorFile(num, "TLG%04d.IDT", "Can't open idt file %s");
  CurrAuth.txtfile = OpenAuthorFile(num, "TLG%04d.TXT", "Can't open text file %s");
  if (CurrAuth.txtfile && text_views) CurrAuth.txtview = plat::dos::FileView::of(*CurrAuth.txtfile);
}

void CloseAuthor() {
  CurrAuth.txtview.reset();
  CurrAuth.idtfile.reset();
  CurrAuth.txtfile.reset();
}

plat::dos::File* IdtFile() { return CurrAuth.idtfile.get(); }

plat::dos::File* TextFile() { return CurrAuth.txtfile.get(); }

const plat::dos::FileView* TextView() { return CurrAuth.txtview.get(); }

void SetAuthorTextViews(bool on) { text_views = on; }
