#pragma once
// The main window's size and its two splitters (Resizer1 between the folder tree
// and the file tree, Resizer2 above the rules) as options.ini keeps them, in
// twips. A splitter the user did not move is written back as it was read:
// pixels and twips do not convert back exactly at every scale.

#include <QObject>

class QSplitter;
class QWidget;

namespace quelt {

struct Settings;

class MainGeometry : public QObject {
    Q_OBJECT
public:
    MainGeometry(QWidget* window, QSplitter* treeSplitter, QSplitter* rulesSplitter, Settings& settings);

    /// The stored size, splitters and maximized state.
    void restore();
    /// On the window's first show: the splitters again, now that they know their length.
    void placeOnFirstShow();
    /// The size, the splitters and the maximized state into the settings.
    void store();

private:
    void placeSplitters();

    QWidget* window_;
    QSplitter* treeSplitter_;
    QSplitter* rulesSplitter_;
    Settings& settings_;
    // Splitter positions as read (twips) and whether the user moved them since.
    int storedResizer1Left_ = 0;
    int storedResizer2Top_ = 0;
    bool treeSplitterMoved_ = false;
    bool rulesSplitterMoved_ = false;
    bool placedShown_ = false;
};

} // namespace quelt
