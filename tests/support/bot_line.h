// The bot's end-of-run line, "engine: bot kicks K goals G headers H", read back from a log.
#pragma once

#include <regex>
#include <string>

struct BotLine {
  int kicks = -1, goals = -1, headers = -1;  // -1: no such line
};

// The counts of the log's last bot line.
inline BotLine LastBotLine(const std::string& log) {
  BotLine b;
  std::regex line(R"(I engine: bot kicks (\d+) goals (\d+) headers (\d+))");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
       ++it) {
    b.kicks = std::stoi((*it)[1]);
    b.goals = std::stoi((*it)[2]);
    b.headers = std::stoi((*it)[3]);
  }
  return b;
}
