#pragma once
// A test of the program's windows with a home of its own: the settings file
// and the XDG folders in a temporary folder, the settings loaded from it.
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "services/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class tSettingsHome : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        store_ = std::make_unique<vocora::tSettingsStore>((home_.path() + "/Vocora.ini").toStdString());
        vocora::LoadSettings(*store_, settings_);
    }
    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
    QTemporaryDir home_;
    std::unique_ptr<vocora::tSettingsStore> store_;
    vocora::tSettingsClass settings_;
};
