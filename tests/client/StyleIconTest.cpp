// A style picture read when first drawn shows what the style's own picture shows, in each size,
// density and mode.
#include "client/layout/ovStyleIcon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

TEST(StyleIcon, ShowsTheStylesPicture)
{
    for (const QStyle::StandardPixmap name : {QStyle::SP_ArrowUp, QStyle::SP_DirIcon, QStyle::SP_TrashIcon}) {
        const QIcon stock = QApplication::style()->standardIcon(name);
        const QIcon icon = StyleIcon(name);
        EXPECT_FALSE(icon.isNull()) << name;
        EXPECT_EQ(icon.availableSizes(), stock.availableSizes()) << name;
        for (const int size : {16, 32}) {
            EXPECT_EQ(icon.actualSize(QSize(size, size)), stock.actualSize(QSize(size, size))) << name;
            EXPECT_EQ(icon.pixmap(size).toImage(), stock.pixmap(size).toImage()) << name << " at " << size;
            EXPECT_EQ(icon.pixmap(size, QIcon::Disabled).toImage(), stock.pixmap(size, QIcon::Disabled).toImage())
                << name << " disabled at " << size;
            const QPixmap sharp = icon.pixmap(QSize(size, size), 2.0);
            const QPixmap stockSharp = stock.pixmap(QSize(size, size), 2.0);
            EXPECT_EQ(sharp.toImage(), stockSharp.toImage()) << name << " at " << size << " x2";
            EXPECT_EQ(sharp.devicePixelRatio(), stockSharp.devicePixelRatio()) << name;
        }
    }
}
