#pragma once

// The exchange with the records server itself: in the helper kapitalia-send
// (send_main.cpp) and its tests, never in the game.

#include <functional>

#include "modules/scoresend/submission.h"

class QNetworkAccessManager;
class QObject;

namespace kap::scores {

// POSTs the record to `server` as JSON and calls `done` once, on this
// thread, when the exchange has ended (not when `context` has gone). No
// redirect is followed: the checked address is the only one ever contacted.
void PostSubmission(QNetworkAccessManager& network, const QUrl& server, const Submission& s,
                    QObject* context, std::function<void(const SendOutcome&)> done,
                    const SendLimits& limits = {});

}  // namespace kap::scores
