#pragma once

namespace kestrune {

// Makes every QSettings in the program, Qt's own included, read nothing and write nothing.
// Call once, after the application object is made and before the first window.
void KeepNoSettings();

}  // namespace kestrune
