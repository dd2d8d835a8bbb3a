// The main window as the Protect and Unprotect commands see it.
#pragma once

#include <string>
#include <vector>

namespace kestrune {

enum class Answer { Yes, No, Cancel };

// Texts are UTF-8, except the path, which is in the file system's own encoding.
class CommandWindow {
 public:
  virtual ~CommandWindow() = default;

  // path box
  virtual std::string PathText() const = 0;
  // pass box
  virtual std::string PassText() const = 0;
  virtual void ClearPass() = 0;
  // "use crcchecking"
  virtual bool CrcCheckingTicked() const = 0;
  // checksum box
  virtual void ClearChecksumItems() = 0;
  virtual std::vector<std::string> ChecksumItems() const = 0;
  virtual void SetChecksumItems(const std::vector<std::string>& items) = 0;
  virtual void AddChecksumItem(const std::string& item) = 0;
  virtual std::string ChecksumBoxText() const = 0;
  virtual void SetChecksumBoxText(const std::string& text) = 0;
  // the window
  virtual void SetCaption(const std::string& caption) = 0;
  // the browse button's click action: the file-open dialog
  virtual void Browse() = 0;
  // the plain message box, waits for OK
  virtual void ShowMessage(const std::string& text) = 0;
  // the question dialog of the information kind
  virtual Answer AskQuestion(const std::string& text) = 0;
};

}  // namespace kestrune
