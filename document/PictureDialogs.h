#pragma once
// Open dialogs for pictures and animations: the picture dialog shows a
// preview of the file under the cursor (GIF files are not previewed).

#include "document/GraphicsImporter.h"

#include <QFileDialog>
#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace vocora {

// "description|patterns|description|patterns" as Qt's "description (patterns);;...".
QString QtFilter(const std::string &filter);

// A picture decoded as the program does, as an image scaled to fit `box`;
// a null image when it cannot be shown (GIF, or not decodable).
QImage PicturePreview(const QString &path, QSize box);

// The dialogs, built but not shown (the Select functions run them).
std::unique_ptr<QFileDialog> MakePictureDialog(QWidget *parent, const QString &title, const std::string &path,
                                               tTranslateFn translate);
std::unique_ptr<QFileDialog> MakeAnimationDialog(QWidget *parent, const QString &title, const std::string &path,
                                                 tTranslateFn translate);

// On OK `path` (file-system bytes) receives the chosen file.
bool SelectPictureFile(QWidget *parent, const QString &title, std::string &path, tTranslateFn translate = nullptr);
bool SelectAnimationFile(QWidget *parent, const QString &title, std::string &path, tTranslateFn translate = nullptr);
// On OK `list` receives every chosen file.
bool SelectPictureFiles(QWidget *parent, const QString &title, std::vector<std::string> &list,
                        tTranslateFn translate = nullptr);

} // namespace vocora
