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

// Turns an object name and an expected type into a typed pointer to a live object somewhere below
// the given window. The one-line functions that follow hold no logic: each fixes a type and a name
// and leaves the search and the failure to windowControl. The window may be passed as an object or
// through a pointer, and the template sorts out which at compile time. Nothing is cached, so each
// call walks the object tree again and sees it as it stands then. A pointer passed in must already
// hold a window, because it is dereferenced before any check.
template <typename T, typename W> T *windowControl(const W &window, const char *objectName)
{
    // Both branches below can't compile for the same W: a QObject can't be unwrapped with a star,
    // and a smart pointer doesn't convert to a QObject pointer by address. The choice therefore
    // has to be if constexpr, which drops the unused branch. For a std::unique_ptr, is_base_of_v
    // is false, so the star reaches the window and the ampersand takes its address.
    const QObject *root = nullptr;
    if constexpr (std::is_base_of_v<QObject, W>)
        root = &window;
    else
        root = &*window; // a pointer, smart or raw
    // The search goes through all descendants, not just direct children, and leaves out the root
    // itself. Name and type must both match: an object with the right name that can't be cast to T
    // is passed over and ends in the same null as a missing one.
    T *control = root->findChild<T *>(QLatin1StringView(objectName));
    if (!control)
        qFatal("The window has no %s named %s", T::staticMetaObject.className(), objectName);
    // Non-null here, since qFatal doesn't return. The object still belongs to its parent, so
    // callers must not delete it or keep the pointer after the window is gone.
    return control;
}

// One function a control, named as the control: ComboBoxTyp(w)->setCurrentIndex(1).
template <typename W> ovrika::SlidingPages *TabControlMain(const W &w)
{
    // Only the control's type is spelled out; W is deduced from the argument, which is why a
    // wrapper takes a window or a pointer to one alike. Being templates, the wrappers can be
    // defined in a header that several test sources include.
    return windowControl<ovrika::SlidingPages>(w, "TabControlMain");
}
// Asks for plain QWidget, so a widget of any subclass with this name matches.
template <typename W> QWidget *ToolBarHeader(const W &w)
{
    return windowControl<QWidget>(w, "ToolBarHeader");
}
template <typename W> QLabel *ToolBarLabel(const W &w)
{
    return windowControl<QLabel>(w, "ToolBarLabel");
}
template <typename W> QToolButton *ButtonRefresh(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonRefresh");
}
template <typename W> QToolButton *ButtonInfo(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonInfo");
}
template <typename W> QToolButton *ButtonSave(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonSave");
}
template <typename W> QToolButton *ButtonMenu(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonMenu");
}
// A menu is found through its QObject parent, so it needn't be open or visible.
template <typename W> QMenu *MenuMain(const W &w)
{
    return windowControl<QMenu>(w, "MenuMain");
}
template <typename W> QToolButton *ButtonDyscypliny(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonDyscypliny");
}
template <typename W> ovrika::PanelWidget *LayoutFiltersOuter(const W &w)
{
    return windowControl<ovrika::PanelWidget>(w, "LayoutFiltersOuter");
}
template <typename W> ovrika::PanelWidget *LayoutFilters(const W &w)
{
    return windowControl<ovrika::PanelWidget>(w, "LayoutFilters");
}
template <typename W> QComboBox *ComboBoxTyp(const W &w)
{
    return windowControl<QComboBox>(w, "ComboBoxTyp");
}
template <typename W> QComboBox *ComboBoxSort(const W &w)
{
    return windowControl<QComboBox>(w, "ComboBoxSort");
}
// Names are compared whole and with case, so this never picks up ImageUpdate, nor the reverse.
template <typename W> QLabel *ImageUpdateBig(const W &w)
{
    return windowControl<QLabel>(w, "ImageUpdateBig");
}
template <typename W> QLabel *Label1(const W &w)
{
    return windowControl<QLabel>(w, "Label1");
}
template <typename W> QComboBox *ComboBoxOvrOd(const W &w)
{
    return windowControl<QComboBox>(w, "ComboBoxOvrOd");
}
// Needs the ClickableLabel type: a plain QLabel under the same name would count as missing.
template <typename W> ovrika::ClickableLabel *LabelInfo(const W &w)
{
    return windowControl<ovrika::ClickableLabel>(w, "LabelInfo");
}
template <typename W> QComboBox *ComboBoxOvrDo(const W &w)
{
    return windowControl<QComboBox>(w, "ComboBoxOvrDo");
}
template <typename W> ovrika::SearchBox *EditSearch(const W &w)
{
    return windowControl<ovrika::SearchBox>(w, "EditSearch");
}
template <typename W> QToolButton *ButtonSearch(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonSearch");
}
template <typename W> QToolButton *ButtonClearEditSearch(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonClearEditSearch");
}
template <typename W> ovrika::PanelWidget *LayoutMini(const W &w)
{
    return windowControl<ovrika::PanelWidget>(w, "LayoutMini");
}
template <typename W> ovrika::ClickableLabel *LabelInfoMini(const W &w)
{
    return windowControl<ovrika::ClickableLabel>(w, "LabelInfoMini");
}
template <typename W> QLabel *ImageUpdate(const W &w)
{
    return windowControl<QLabel>(w, "ImageUpdate");
}
template <typename W> QLabel *ImageSettings(const W &w)
{
    return windowControl<QLabel>(w, "ImageSettings");
}
template <typename W> ovrika::PieShape *PieProgress(const W &w)
{
    return windowControl<ovrika::PieShape>(w, "PieProgress");
}
template <typename W> ovrika::ResultListView *ListViewItems(const W &w)
{
    return windowControl<ovrika::ResultListView>(w, "ListViewItems");
}
template <typename W> QLabel *Label3(const W &w)
{
    return windowControl<QLabel>(w, "Label3");
}
template <typename W> QToolButton *ButtonWroc(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonWroc");
}
template <typename W> ovrika::SwitchButton *SwitchAndOr(const W &w)
{
    return windowControl<ovrika::SwitchButton>(w, "SwitchAndOr");
}
template <typename W> QLabel *LabelAndOr(const W &w)
{
    return windowControl<QLabel>(w, "LabelAndOr");
}
template <typename W> QToolButton *ButtonClearAll(const W &w)
{
    return windowControl<QToolButton>(w, "ButtonClearAll");
}
template <typename W> ovrika::DisciplinesListView *ListViewDyscypliny(const W &w)
{
    return windowControl<ovrika::DisciplinesListView>(w, "ListViewDyscypliny");
}
template <typename W> ovrika::CalloutPanel *CalloutPanelInfo(const W &w)
{
    return windowControl<ovrika::CalloutPanel>(w, "CalloutPanelInfo");
}
template <typename W> QLabel *LabelCallout(const W &w)
{
    return windowControl<QLabel>(w, "LabelCallout");
}
// Timers aren't widgets, but the search covers any QObject, so a named timer with a parent inside
// the window is found like a button.
template <typename W> QTimer *TimerStart(const W &w)
{
    return windowControl<QTimer>(w, "TimerStart");
}
template <typename W> QTimer *TimerRefresh(const W &w)
{
    return windowControl<QTimer>(w, "TimerRefresh");
}
template <typename W> QTimer *TimerTyping(const W &w)
{
    return windowControl<QTimer>(w, "TimerTyping");
}
template <typename W> QTimer *TimerTap(const W &w)
{
    return windowControl<QTimer>(w, "TimerTap");
}
// Adding an existing action to a menu doesn't make the menu its parent. This lookup depends on the
// action having a QObject parent within the window's tree.
template <typename W> QAction *ActionEksportuj(const W &w)
{
    return windowControl<QAction>(w, "ActionEksportuj");
}
