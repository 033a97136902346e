// SPDX-License-Identifier: MIT
#pragma once

// The window's controls as a user's automation finds them: by the object name each is given
// when it is made. The window keeps its fields to itself; a test drives the same controls a
// screen reader or a UI script reaches. A control that is missing stops the test at once, with
// its name.

#include "mainwindow/calloutpanel.h"
#include "mainwindow/clickablelabel.h"
#include "mainwindow/disciplineslistview.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelwidget.h"
#include "mainwindow/pieshape.h"
#include "mainwindow/resultlistview.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/slidingpages.h"
#include "mainwindow/switchbutton.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <type_traits>

template <typename T, typename W> T *windowControl(const W &window, const char *objectName)
{
    const QObject *root = nullptr;
    if constexpr (std::is_base_of_v<QObject, W>)
        root = &window;
    else
        root = &*window; // a pointer, smart or raw
    T *control = root->findChild<T *>(QLatin1StringView(objectName));
    if (!control)
        qFatal("The window has no %s named %s", T::staticMetaObject.className(), objectName);
    return control;
}

// One function a control, named as the control: ComboBoxTyp(w)->setCurrentIndex(1).
#define OVRIKA_WINDOW_CONTROL(Type, Name)                                                          \
    template <typename W> Type *Name(const W &w)                                                   \
    {                                                                                              \
        return windowControl<Type>(w, #Name);                                                      \
    }

OVRIKA_WINDOW_CONTROL(ovrika::SlidingPages, TabControlMain)
OVRIKA_WINDOW_CONTROL(QWidget, TabItemListaWynik)
OVRIKA_WINDOW_CONTROL(QWidget, TabItemDyscypliny)
OVRIKA_WINDOW_CONTROL(QWidget, ToolBarHeader)
OVRIKA_WINDOW_CONTROL(QLabel, ToolBarLabel)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonRefresh)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonInfo)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonSave)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonMenu)
OVRIKA_WINDOW_CONTROL(QMenu, MenuMain)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonDyscypliny)
OVRIKA_WINDOW_CONTROL(ovrika::PanelWidget, LayoutFiltersOuter)
OVRIKA_WINDOW_CONTROL(ovrika::PanelWidget, LayoutFilters)
OVRIKA_WINDOW_CONTROL(QComboBox, ComboBoxTyp)
OVRIKA_WINDOW_CONTROL(QComboBox, ComboBoxSort)
OVRIKA_WINDOW_CONTROL(QLabel, ImageUpdateBig)
OVRIKA_WINDOW_CONTROL(QLabel, Label1)
OVRIKA_WINDOW_CONTROL(QComboBox, ComboBoxOvrOd)
OVRIKA_WINDOW_CONTROL(ovrika::ClickableLabel, LabelInfo)
OVRIKA_WINDOW_CONTROL(QComboBox, ComboBoxOvrDo)
OVRIKA_WINDOW_CONTROL(ovrika::SearchBox, EditSearch)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonSearch)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonClearEditSearch)
OVRIKA_WINDOW_CONTROL(ovrika::PanelWidget, LayoutMini)
OVRIKA_WINDOW_CONTROL(ovrika::ClickableLabel, LabelInfoMini)
OVRIKA_WINDOW_CONTROL(QLabel, ImageUpdate)
OVRIKA_WINDOW_CONTROL(QLabel, ImageSettings)
OVRIKA_WINDOW_CONTROL(ovrika::PieShape, PieProgress)
OVRIKA_WINDOW_CONTROL(ovrika::ResultListView, ListViewItems)
OVRIKA_WINDOW_CONTROL(QLabel, Label3)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonWroc)
OVRIKA_WINDOW_CONTROL(ovrika::SwitchButton, SwitchAndOr)
OVRIKA_WINDOW_CONTROL(QLabel, LabelAndOr)
OVRIKA_WINDOW_CONTROL(QToolButton, ButtonClearAll)
OVRIKA_WINDOW_CONTROL(ovrika::DisciplinesListView, ListViewDyscypliny)
OVRIKA_WINDOW_CONTROL(ovrika::CalloutPanel, CalloutPanelInfo)
OVRIKA_WINDOW_CONTROL(QLabel, LabelCallout)
OVRIKA_WINDOW_CONTROL(QTimer, TimerStart)
OVRIKA_WINDOW_CONTROL(QTimer, TimerRefresh)
OVRIKA_WINDOW_CONTROL(QTimer, TimerTyping)
OVRIKA_WINDOW_CONTROL(QTimer, TimerTap)
OVRIKA_WINDOW_CONTROL(QAction, ActionEksportuj)

#undef OVRIKA_WINDOW_CONTROL
