#pragma once

// A shell stand-in that records what it was asked to open.

#include <QString>
#include <QStringList>

#include "gui/Shell.h"

namespace testing_support {

class RecordingShell : public gui::Shell {
public:
    QStringList openedPaths;
    QStringList openedAddresses;
    QStringList refusedAddresses;

    bool openPath(const QString& path) override {
        openedPaths << path;
        return true;
    }
    bool openAddress(const QString& address) override {
        if (!gui::isOpenableAddress(address)) {
            refusedAddresses << address;
            return false;
        }
        openedAddresses << address;
        return true;
    }
};

}  // namespace testing_support
