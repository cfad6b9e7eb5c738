#pragma once

// The continue question of the measuring system for tests: remembers each
// question and its countdown and answers from the test's script. Without a
// script every answer is `otherwise`.

#include "instrument/ContinueQuestion.h"

#include <functional>
#include <string>
#include <vector>

namespace kivtest {

class ContinueQuestionStub final : public IContinueQuestion {
public:
    bool Ask(const fw::CString& message, int seconds) override;

    // Given, it answers the n-th question (from 1); else the next of
    // `answers` does, and after the last of them `otherwise`.
    std::function<bool(int n)> answer;
    std::vector<bool> answers;
    bool otherwise = false;

    std::vector<std::string> asked;
    std::vector<int> seconds;
};

} // namespace kivtest
