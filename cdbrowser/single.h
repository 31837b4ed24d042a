#pragma once

// Corvale's only window: a borderless window painted with the skin picture
// that shows the disc's catalogue tree with the softs under each type, the
// selected soft's introduction and the disc's name, maker and home page, and
// opens the selected soft's file.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/SoftTreeNode.h"
#include "gui/TreeAdapter.h"
#include "platform/Database.h"
#include "platform/Process.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace gui {
class Prompter;
class Shell;
}  // namespace gui

class TFrmSingleMain : public QWidget {
    Q_OBJECT

public:
    // programFolder: where "soft.mdb" and "soft.ini" lie (the disc's root).
    TFrmSingleMain(gui::Prompter& prompter, gui::Shell& shell,
                   std::string programFolder = platform::ProgramFolder(),
                   QWidget* parent = nullptr);
    ~TFrmSingleMain() override;

    // Components, named as the window's objects.
    QLabel* Image1 = nullptr;
    QTreeWidget* TreeSoftType = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LblCDName = nullptr;
    QLabel* LblCDMaker = nullptr;
    QLabel* LblHomePage = nullptr;
    platform::Connection ADOConnection1;
    platform::DataSet RsNode{ADOConnection1};

    // Event handlers. Each runs inside the error guard.
    void FormShow();
    void TreeSoftTypeChange();
    // A type opened for the first time gets its softs.
    void TreeSoftTypeExpanded(QTreeWidgetItem* item);
    void Label3Click();
    void LblHomePageMouseEnter();
    void LblHomePageMouseLeave();
    void LblHomePageClick();
    void Label2Click();
    void FormClose();

    // What the window keeps, for whoever needs to look.
    const std::string& AppDir() const { return FAppDir; }
    const std::string& RootDir() const { return FRootDir; }
    const core::TSoftTypeNode* TypeNodes() const { return FTypeNodes.get(); }
    // The path a click on the open area opens (never displayed).
    const QString& Label3Hint() const { return label3Hint_; }
    // The address a click on the home-page label opens.
    const QString& HomePage() const { return homePage_; }
    // The skin picture the window is painted with.
    const QImage& Skin() const { return skin_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createComponents();
    void doFormShow();
    void doTreeSoftTypeChange();
    void loadSofts(QTreeWidgetItem* item);
    void centreOnScreen();
    // An existing regular file named by the kept path, resolved against the
    // program folder when relative; empty when there is none.
    QString openableFile() const;
    void run(const std::function<void()>& action);

    std::string FAppDir;
    std::string FRootDir;
    std::unique_ptr<core::TSoftTypeNode> FTypeNodes;

    gui::Prompter& prompter_;
    gui::Shell& shell_;
    std::string programFolder_;
    std::unique_ptr<gui::TreeAdapter> treeAdapter_;
    QImage skin_;
    QString label3Hint_;
    QString homePage_;
    bool shown_ = false;
};
