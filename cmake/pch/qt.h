// The Qt widget headers the windowed libraries include most (those the
// target can reach), on top of the
// standard ones.
#pragma once
#include "std.h"
#if __has_include(<QAction>)
#include <QAction>
#endif
#if __has_include(<QApplication>)
#include <QApplication>
#endif
#if __has_include(<QComboBox>)
#include <QComboBox>
#endif
#if __has_include(<QImage>)
#include <QImage>
#endif
#if __has_include(<QKeyEvent>)
#include <QKeyEvent>
#endif
#if __has_include(<QLineEdit>)
#include <QLineEdit>
#endif
#if __has_include(<QMenu>)
#include <QMenu>
#endif
#if __has_include(<QMouseEvent>)
#include <QMouseEvent>
#endif
#if __has_include(<QPainter>)
#include <QPainter>
#endif
#if __has_include(<QString>)
#include <QString>
#endif
#if __has_include(<QTimer>)
#include <QTimer>
#endif
#if __has_include(<QWidget>)
#include <QWidget>
#endif
