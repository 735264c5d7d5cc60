#pragma once
// Answers a file dialog as a person does: the file's folder, its name typed
// into the name box, the accept button clicked.

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vocora::test {

inline void TypeIntoFileDialog(QFileDialog &dialog, const QString &file)
{
    const QFileInfo info(file);
    dialog.setDirectory(info.absolutePath());
    auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, info.fileName());
    auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton *button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "the file dialog has no accept button";
}

} // namespace vocora::test
