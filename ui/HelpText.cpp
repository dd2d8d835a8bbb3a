#include "HelpText.h"

#include <QCoreApplication>

namespace kestrune {
namespace {

const QString kContactAddress = QStringLiteral("help@kestrune.example.org");
const QString kWebAddress = QStringLiteral("https://kestrune.example.org");

}  // namespace

// One text, so that a translation may break its lines where its own sentences end: lines of
// the English break in the middle of a sentence. %1 is the contact address, %2 the web site.
QString HelpText() {
  QString text = QCoreApplication::translate(
      "kestrune::HelpText",
      "this is a tool which protect the file with no backup\n"
      "user must be enter the correctly pass to unprotect.\n"
      "otherwise file may broken,please make sure pass you enter is 100% good\n"
      "you are only has only once to enter the pass.correctly will broken  the file\n"
      "this tools is designered to protect the big files without a backup.\n"
      "please hide this program to a folder.once to protect a file.file\n"
      "must be unprotect to use.the encrypt methods I has public some days\n"
      "but don't worry about it.no body could use the source crack your protect files\n"
      "more help please contact me at %1.test done at winme/winxp\n"
      "it fast,cause it only protect some bytes.only let the big files could never read etc\n"
      "no waring with u use this ,the author not heared you use this protect your personal info "
      "file\n"
      "it only used to protect big files only,it only protect a file only 2kb so fast header and "
      "end\n"
      "note:it the mind is handle the big files protect.I don't found another good tools done.\n"
      "note:file end must not use protect or noprote.this is our used\n"
      "visit %2,thanks you ");
  return text.arg(kContactAddress, kWebAddress).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace kestrune
