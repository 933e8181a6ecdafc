#pragma once
#include "platform/UrlLauncher.h"

#include <QList>
#include <QUrl>

// A desktop handler that only notes the addresses it is given and answers `answer`.
class FakeUrlLauncher : public UrlLauncher {
public:
    QList<QUrl> opened;
    bool answer = true;
    QCoro::Task<bool> launch(QUrl url) override
    {
        opened << url;
        co_return answer;
    }
};
