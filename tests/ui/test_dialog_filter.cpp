#include "ui/DialogFilter.h"
#include "ui/KitTestSupport.h"

using namespace quelt;

TEST(DialogFilter, ConvertsPipeFiltersToQtFilters)
{
    EXPECT_EQ(DialogFilter(QStringLiteral("Rules list file|*.rls|All files (*.*)|*.*")),
              QStringLiteral("Rules list file (*.rls);;All files (*)"));
    EXPECT_EQ(DialogFilter(QStringLiteral("Pictures|*.jpg;*.jpeg")), QStringLiteral("Pictures (*.jpg *.jpeg)"));
    EXPECT_EQ(DialogFilter(QStringLiteral("Text files (*.txt)|*.txt|dangling")), QStringLiteral("Text files (*.txt)"));
    EXPECT_EQ(DialogFilter(QString()), QString());
}

TEST(DialogFilter, ShowsEachFiltersPatternsOnce)
{
    // Patterns written in the text with other spacing or separators are the same patterns.
    EXPECT_EQ(DialogFilter(QStringLiteral("HTML Files (*.htm; *.html)|*.htm;*.html|All Files (*.*)|*.*")),
              QStringLiteral("HTML Files (*.htm *.html);;All Files (*)"));
    EXPECT_EQ(DialogFilter(QStringLiteral("All Files (*)|*.*")), QStringLiteral("All Files (*)"));
    // A group in the text that lists other patterns is part of the text.
    EXPECT_EQ(DialogFilter(QStringLiteral("Lists (old)|*.lst")), QStringLiteral("Lists (old) (*.lst)"));
}
