#pragma once

#include "board/BoardService.h"

// まちＢＢＳ: threads are read as pages through read.pl, posts go to /bbs/write.cgi.
class MachiService : public BoardService {
public:
    using BoardService::BoardService;

    QString threadPrefix() const override;
    QString threadFileUrl(const QString &key) const override;
    QString postUrl() const override;
    bool isMachi() const override { return true; }
};
