#pragma once
// The main window under test: its own settings and scan state, a scripted prompt,
// every list model under QAbstractItemModelTester, and a failure on any Qt warning.

#include "app/ui/frmMain.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "rules/ui/RulesPanel.h"
#include "support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <memory>
#include <vector>

namespace quelt::test {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        warnings_ = std::make_unique<QtWarningCollector>();
        settings.DelayPreview = 0;
        settings.OverloadTimeout = 0;
        settings.DoEventsTimeout = 100;
        scanState.Folder = dir.path();
    }
    void TearDown() override
    {
        testers_.clear();
        window.reset();
        // The offscreen platform notes that it cannot pass size hints on when a
        // dialog (the scan window) shows; that is the platform's, not the window's.
        QStringList warnings = warnings_->warnings();
        warnings.removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }

    frmMain& open(std::vector<PromptAnswer> answers = {})
    {
        prompt = ScriptedPrompt(std::move(answers));
        window = std::make_unique<frmMain>(MainWindowServices{settings, scanState, prompt});
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        for (QTreeView* view : {list(), tree(), window->rulesPanel()->view()})
            testers_.push_back(std::make_unique<QAbstractItemModelTester>(
                view->model(), QAbstractItemModelTester::FailureReportingMode::Warning));
        return *window;
    }
    /// The window's own control of that name; the rules panel has buttons of the same names.
    template <class T = QWidget>
    T* child(const char* name) const
    {
        for (T* candidate : window->findChildren<T*>(QString::fromLatin1(name))) {
            if (!window->rulesPanel()->isAncestorOf(qobject_cast<QWidget*>(candidate)))
                return candidate;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    QTreeView* list() const { return child<QTreeView>("lvwAddFiles"); }
    QTreeView* tree() const { return child<QTreeView>("tvwFiles"); }

    /// Drags `paths` onto `target` and drops them there, as a file manager does.
    static void drop(QWidget* target, const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
    }

    QTemporaryDir dir;
    Settings settings;
    ScanState scanState;
    ScriptedPrompt prompt;
    std::unique_ptr<frmMain> window;

private:
    std::unique_ptr<QtWarningCollector> warnings_;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
};

} // namespace quelt::test
