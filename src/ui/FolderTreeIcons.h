#pragma once
// Icons for a folder tree over QFileSystemModel. The model reads every entry of
// a folder it opens and asks its icon provider about each on the window's
// thread; the default provider looks each one up in the MIME database, which for
// a file may mean reading it. A tree that shows folders only needs that for
// folders: files get one shared icon and a plain type. Folders get the icon
// theme's icon, or the style's where the theme has none (the model's own
// provider shows nothing then).

#include <QFileIconProvider>

namespace quelt {

class FolderTreeIcons : public QFileIconProvider {
public:
    FolderTreeIcons();

    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon fileIcon_;
};

} // namespace quelt
