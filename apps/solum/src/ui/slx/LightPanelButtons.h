/*
 * Declares the solo, mute and lock buttons of a light row, the tree and grid delegates that draw
 * the lights, and the factory behind both. The three buttons share one base, which holds the light
 * list and the button texts and declares the lookup of the light states a click acts on. Each
 * button then overrides the click, tooltip and painting for its own state.
 */
#pragma once

#include "model/slx/Light.h"
#include "ui/widgets/GenericGridViewDelegate.h"
#include "ui/widgets/GenericPanelButton.h"
#include "ui/widgets/GenericPanelDelegate.h"
#include "ui/widgets/IItemElementFactory.h"

#include <QIcon>
#include <QString>

namespace Hueloom {
namespace Solum {
namespace UI {

class LightList;

// A solo, mute or lock button of a light row.
class LightPanelButton : public Hueloom::UI::GenericPanelButton
{
public:
    // The list is kept as a plain pointer, so it must outlive the button.
    LightPanelButton(LightList *list, int position);

    // The clicked state first, then what else the click acts on.
    QVector<LightStateSP> lightStatesForClick(bool altModifier, const QModelIndex &index) const;

protected:
    static LightStateSP stateOf(const QModelIndex &index);
    // Returns a reference, as toolTip() does, so the string has to live on after the call; a local
    // or temporary would dangle.
    const QString &textFor(const QModelIndex &index, bool on) const;
    void paintLetter(QPainter *painter, const QRect &rect, const QString &letter, bool on) const;

    LightList *m_list;
    QString m_texts[4];
};

class LightSoloButton : public LightPanelButton
{
public:
    // The default positions run 0 for solo, 1 for mute and 2 for lock; two buttons of one row
    // should not share a position.
    LightSoloButton(LightList *list, int position = 0);
    void clicked(bool altModifier, const QModelIndex &index) override;
    const QString &toolTip(const QModelIndex &index) override;
    void paint(QPainter *painter, const QRect &rect, const QModelIndex &index) override;
};

class LightMuteButton : public LightPanelButton
{
public:
    LightMuteButton(LightList *list, int position = 1);
    void clicked(bool altModifier, const QModelIndex &index) override;
    const QString &toolTip(const QModelIndex &index) override;
    void paint(QPainter *painter, const QRect &rect, const QModelIndex &index) override;
};

class LightLockButton : public LightPanelButton
{
public:
    LightLockButton(LightList *list, int position = 2);
    void clicked(bool altModifier, const QModelIndex &index) override;
    // Of the three buttons, only lock overrides visibility, so it can be absent from a row that
    // still shows solo and mute.
    bool isVisible(const QModelIndex &index) override;
    const QString &toolTip(const QModelIndex &index) override;
    void paint(QPainter *painter, const QRect &rect, const QModelIndex &index) override;

private:
    QIcon m_icon;
};

class LightsTreeViewDelegate : public Hueloom::UI::GenericPanelDelegate
{
    Q_OBJECT

public:
    explicit LightsTreeViewDelegate(LightList *list);
};

class LightsGridViewDelegate : public Hueloom::UI::GenericGridViewDelegate
{
    Q_OBJECT

public:
    LightsGridViewDelegate(LightList *list, QAbstractItemView *view);
    // Lights locked directly or through their group fade.
    bool isItemDimmed(const QModelIndex &index) const override;
};

class LightsDelegateFactory : public Hueloom::UI::IItemElementFactory
{
public:
    explicit LightsDelegateFactory(LightList *list);
    ~LightsDelegateFactory() override;
    QAbstractItemDelegate *createDelegate(QAbstractItemView *view) override;
    // The buttons are handed over as shared pointers, so a button lives as long as its last
    // holder.
    void createElements(QVector<QSharedPointer<Hueloom::UI::GenericPanelButton>> &elements) override;

private:
    LightList *m_list;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
