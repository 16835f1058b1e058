#pragma once

#include "app/models/channel.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class QComboBox;

// The "Como nos conheceu" choice of the customer form: the acquisition channels the back-end lists, each item's
// data the channel's id.
class CustomerChannels : public QObject {
public:
    // isStillShown: whether the form is still open; applied: chooses the form's channel again once the list is in.
    CustomerChannels(
        QComboBox* box, std::function<bool()> isStillShown, std::function<void()> applied, QObject* parent);

    QCoro::Task<void> fetchChannels();

private:
    void applyChannels(const std::vector<Channel>& channels);

    QComboBox* m_channel;
    std::function<bool()> m_isStillShown;
    std::function<void()> m_applied;
    std::vector<Channel> m_channels;
};
