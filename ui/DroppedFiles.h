#pragma once

#include <QStringList>

class QMimeData;

namespace kestrune {

// The full local paths of the files and folders in a drop, in order; empty when it holds none.
QStringList DroppedFiles(const QMimeData& data);

}  // namespace kestrune
