// Whole game in this process: the real main loop, headless with the bot on real physics. What
// the game played goes to the silent recorder; the test reads it after every frame and mixes it
// as the sound device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "ball/kick_sound_rotation.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "tests/support/bot_line.h"
#include "tests/support/run_binary.h"

namespace {

struct Heard {
  SilentRecorder sounds;  // a copy of the run's recorder after its last frame
  std::string log;
  int status = -1;
  std::vector<const SoundStart*> Of(const std::string& clip) const {
    std::vector<const SoundStart*> out;
    for (const SoundStart& s : sounds.played())
      if (s.clip && s.clip->name() == clip) out.push_back(&s);
    return out;
  }
};

Heard RunHere(const std::string& name, const std::string& line) {
  const std::string dir = ScratchDir(name);
  std::vector<std::string> args;
  std::istringstream in("--headless --seed 7 --log " + dir + "/l.txt --prefs " + dir + "/p.json " +
                        line);
  for (std::string w; in >> w;) args.push_back(w);
  Heard h;
  size_t seen = 0, stops = 0;
  auto copy = [&](Engine&) {
    const auto* rec = dynamic_cast<const SilentRecorder*>(&Audio::output());
    if (!rec || (rec->startCount() == seen && rec->stopCount() == stops)) return;
    h.sounds = *rec;
    seen = rec->startCount();
    stops = rec->stopCount();
  };
  ResetGameState();
  h.status = RunGame(ParseCommandLine(args), copy);
  ResetGameState();
  GameLog::Get().UseStderr();
  h.log = ReadFile(dir + "/l.txt");
  return h;
}

nlohmann::json Named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nlohmann::json::object();
}

// The seconds of the first log line with `text`, or -1.
double LoggedAt(const std::string& log, const std::string& text) {
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);)
    if (l.find(text) != std::string::npos) return std::stod(l);
  return -1;
}

TEST(SoundRun, FreePlayKicksCheersWhistlesAndMixesBelowClipping) {
  constexpr double kSeconds = 40;
  const std::string dump = ScratchDir("sound_free_dump") + "/dump.json";
  Heard h = RunHere("sound_free",
                    "--start-scene freeScene --player bot --seconds 40 --dump-scene " + dump);
  ASSERT_EQ(h.status, 0) << h.log;
  const BotLine bot = LastBotLine(h.log);
  ASSERT_GE(bot.goals, 1) << h.log;

  // Every kick of the bot thuds, at a level between the softest and the hardest kick's.
  const auto kicks = h.Of("kick");
  EXPECT_GE(static_cast<int>(kicks.size()), bot.kicks);
  for (const SoundStart* k : kicks) {
    EXPECT_GE(k->volume, KickSoundRotation::kSoftVolume - 1e-6f);
    EXPECT_LE(k->volume, KickSoundRotation::kHardVolume + 1e-6f);
    EXPECT_EQ(k->objectName, "Ball(Clone)");
  }
  // Each goal has the referee's whistle, and the crowd's cheer starts with it (a goal while
  // the cheer still sounds is heard in it).
  const auto whistles = h.Of("whistle");
  const auto cheers = h.Of("goalCheer");
  EXPECT_EQ(static_cast<int>(whistles.size()), bot.goals);
  ASSERT_GE(cheers.size(), 1u);
  EXPECT_LE(cheers.size(), whistles.size());
  for (const SoundStart* c : cheers)
    EXPECT_TRUE(
        std::any_of(whistles.begin(), whistles.end(),
                    [&](const SoundStart* w) { return std::fabs(w->time - c->time) < 0.02; }))
        << "a cheer at " << c->time << " without a goal";
  const auto nets = h.Of("net");
  for (const SoundStart* w : whistles)
    EXPECT_TRUE(
        std::any_of(nets.begin(), nets.end(),
                    [&](const SoundStart* n) { return std::fabs(n->time - w->time) < 0.02; }))
        << "the goal at " << w->time << " does not swish";
  EXPECT_GE(h.Of("grass").size(), 1u) << "kicked balls land";

  // The tally in the headset view has every goal, and every strike it counts thudded.
  const nlohmann::json tally = Named(nlohmann::json::parse(ReadFile(dump)), "ShotTally");
  ASSERT_TRUE(tally.contains("text")) << "no tally text";
  int goals = -1, strikes = -1;
  ASSERT_EQ(std::sscanf(tally["text"].get<std::string>().c_str(), "GOALS: %d\nKICKS: %d", &goals,
                        &strikes),
            2);
  EXPECT_EQ(goals, bot.goals);
  EXPECT_GE(strikes, bot.goals);
  EXPECT_LE(strikes, static_cast<int>(kicks.size()));

  // The crowd hums from the start, once, looping.
  const auto murmur = h.Of("crowdMurmur");
  ASSERT_EQ(murmur.size(), 1u);
  EXPECT_TRUE(murmur[0]->loop);
  EXPECT_LT(murmur[0]->time, 0.1);

  // The calibration's chime at its success.
  const auto chimes = h.Of("calibrated");
  ASSERT_EQ(chimes.size(), 1u);
  const double calibrated = LoggedAt(h.log, "Gravity vector:");
  ASSERT_GT(calibrated, 0) << h.log;
  EXPECT_NEAR(chimes[0]->time, calibrated, 0.05);

  // Mixed as the sound device would, nothing reaches full scale and the limiter seldom bends.
  const std::vector<float> mix = Audio::Render(h.sounds, kSeconds);
  float peak = 0;
  size_t bent = 0;
  double energy = 0;
  for (float x : mix) {
    peak = std::max(peak, std::fabs(x));
    bent += std::fabs(x) > AudioMixer::kKnee;
    energy += static_cast<double>(x) * x;
  }
  EXPECT_LT(peak, 1.f);
  EXPECT_LT(static_cast<double>(bent) / static_cast<double>(mix.size()), 1e-3) << "peak " << peak;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(mix.size())), 0.01) << "something is heard";
}

// In the arcade the referee also whistles each ball put back; the keeper's saves gasp.
TEST(SoundRun, TheArcadeWhistlesEachRestartAndEachGoal) {
  Heard h = RunHere("sound_arcade", "--start-scene arcadeScene --player bot --seconds 70");
  ASSERT_EQ(h.status, 0) << h.log;
  const BotLine bot = LastBotLine(h.log);
  ASSERT_GE(bot.kicks, 3) << h.log;
  int restarts = 0;
  std::istringstream in(h.log);
  for (std::string l; std::getline(in, l);) restarts += l.size() > 8 && l.ends_with(" I wristle");
  EXPECT_GE(restarts, 3);
  EXPECT_EQ(static_cast<int>(h.Of("whistle").size()), restarts + bot.goals);
  float peak = 0;
  for (float x : Audio::Render(h.sounds, 70)) peak = std::max(peak, std::fabs(x));
  EXPECT_LE(peak, AudioMixer::kKnee) << "nothing is bent by the limiter";
}

// A shot well wide of the post: its thud, then the crowd's groan as it goes out past the goal
// line, and no goal's sounds.
TEST(SoundRun, AShotWideOfTheGoalIsGroanedAt) {
  const std::string script = ScratchDir("sound_wide_script") + "/wide.txt";
  std::ofstream(script) << "0.2 tpose 2\n2.3 stand\n3.5 step 0.1 -0.15\n4.3 kick right 28 0.9\n";
  Heard h = RunHere("sound_wide",
                    "--start-scene arcadeScene --player script:" + script + " --seconds 8.5");
  ASSERT_EQ(h.status, 0) << h.log;
  const auto kicks = h.Of("kick");
  const auto misses = h.Of("miss");
  ASSERT_GE(kicks.size(), 1u);
  ASSERT_EQ(misses.size(), 1u);
  EXPECT_GT(misses[0]->time, kicks[0]->time);
  EXPECT_LT(misses[0]->time, kicks[0]->time + 3);
  EXPECT_TRUE(h.Of("goalCheer").empty());
  EXPECT_TRUE(h.Of("net").empty());
}

// A header of the drop machine's ball thuds on the head (not as a kick).
TEST(SoundRun, AHeaderThudsOnTheHead) {
  const std::string script = ScratchDir("sound_header_script") + "/header.txt";
  std::ofstream(script) << "0 tpose 2.5\n4 touch left HeadButton\n6.35 header\n";
  Heard h = RunHere("sound_header",
                    "--start-scene freeScene --player script:" + script + " --seconds 7.2");
  ASSERT_EQ(h.status, 0) << h.log;
  const auto headers = h.Of("header");
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_GT(headers[0]->time, 6.3);
  EXPECT_GT(headers[0]->volume, 0.f);
  EXPECT_TRUE(h.Of("kick").empty());
}

// The menu's gaze: ticks while the dwell runs, then the press, before free play is loaded.
TEST(SoundRun, TheMenuTicksWhileTheGazeDwellsAndClicksAtThePress) {
  Heard h = RunHere("sound_menu", "--start-scene changeModeScene --player bot:free --seconds 3");
  ASSERT_EQ(h.status, 0) << h.log;
  const double loaded = LoggedAt(h.log, "engine: scene loaded freeScene");
  ASSERT_GT(loaded, 0) << h.log;
  const auto presses = h.Of("press");
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_LE(presses[0]->time, loaded);
  EXPECT_GT(presses[0]->time, loaded - 0.1);
  // Three ticks, a quarter of the dwell apart, in the dwell before the press.
  std::vector<double> ticks;
  for (const SoundStart* t : h.Of("dwellTick"))
    if (t->time < presses[0]->time) ticks.push_back(t->time);
  ASSERT_EQ(ticks.size(), 3u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 1.5 / 4, 0.05);
  EXPECT_NEAR(presses[0]->time - ticks.back(), 1.5 / 4, 0.05);
}

}  // namespace
