/*
 * Builds the help message from a list with one entry per line of text and joins it with CR LF. The
 * two contact constants are held apart from the prose and set into their entries by concatenation.
 * TForm1 shows the result in a message box, whose text label has each CR LF turned into LF first.
 */
#include "HelpText.h"

#include <QStringList>

namespace kestrune {
namespace {

const QString kContactAddress = QStringLiteral("help@kestrune.example.org");
const QString kWebAddress = QStringLiteral("https://kestrune.example.org");

}  // namespace

// Each element of the list becomes one line, however many source lines it takes: neighbouring
// literals inside one QStringLiteral run together, so a space needed between them has to stand
// inside the quotes. A new line of help is a new element without a break of its own, since join()
// puts the separators in between.
QString HelpText() {
  const QStringList lines = {
      QStringLiteral("this is a tool which protect the file with no backup"),
      QStringLiteral("user must be enter the correctly pass to unprotect."),
      QStringLiteral("otherwise file may broken,please make sure pass you enter is 100% good"),
      QStringLiteral(
          "you are only has only once to enter the pass.correctly will broken  the file"),
      QStringLiteral("this tools is designered to protect the big files without a backup."),
      QStringLiteral("please hide this program to a folder.once to protect a file.file"),
      QStringLiteral("must be unprotect to use.the encrypt methods I has public some days"),
      QStringLiteral(
          "but don't worry about it.no body could use the source crack your protect files"),
      QStringLiteral("more help please contact me at ") + kContactAddress +
          QStringLiteral(".test done at winme/winxp"),
      QStringLiteral(
          "it fast,cause it only protect some bytes.only let the big files could never read etc"),
      QStringLiteral("no waring with u use this ,the author not heared you use this protect "
                     "your personal info file"),
      QStringLiteral("it only used to protect big files only,it only protect a file only 2kb so "
                     "fast header and end"),
      QStringLiteral(
          "note:it the mind is handle the big files protect.I don't found another good tools "
          "done."),
      QStringLiteral("note:file end must not use protect or noprote.this is our used"),
      QStringLiteral("visit ") + kWebAddress + QStringLiteral(",thanks you "),
  };
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace kestrune
