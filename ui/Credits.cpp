/*
 * Runs the credits as a loop that spawns lines, which then animate and destroy themselves. Start
 * launches the music and LineRun, which reads the text resource, splits it and has
 * GenerateCreditLine instantiate the template for each entry and bind the copy to this screen. The
 * loop and the living lines multiply frame time by the same scaler, so changing it keeps spacing
 * and motion in step.
 */
#include "ui/Credits.h"

#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UIGraphics.h"
#include "services/I18NSupport.h"
#include "services/Log.h"
#include "services/Services.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    // Empty lines stay: they are the pauses between the credits' blocks.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // What follows the last newline is a line too: "a\n\nb" gives "a", "" and "b", and an empty
    // text gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

void CreditsLine::Initialize(Credits* owner, const std::string& line) {
    startPosition = transform()->localPosition();
    text = GetComponentInChildren<engine::Text>(true);
    if (text != nullptr) text->SetText(line);
    credits = owner;
}

void CreditsLine::Update() {
    // A line that outlives its screen goes on at normal speed.
    const float scaler = credits != nullptr ? credits->TimeScaler() : 1;
    timer += engine::Time::deltaTime() * scaler;
    // The share of the lifetime spent, used to read every curve; a lifetime of zero goes straight
    // to 1.
    const float u = lifeTime > 0 ? timer / lifeTime : 1;
    // Worked out from the start point and the total time, so rounding doesn't build up over the
    // frames.
    transform()->SetLocalPosition(startPosition + speed * timer);
    const engine::Vector3 scale = transform()->localScale();
    transform()->SetLocalScale({xScaleCurve.Evaluate(u), yScaleCurve.Evaluate(u), scale.z});
    engine::Vector3 euler = transform()->localEulerAngles();
    euler.x = angleCurve.Evaluate(u);
    transform()->SetLocalEulerAngles(euler);
    if (text != nullptr) {
        engine::Color color = text->color();
        color.a = alphaCurve.Evaluate(u);
        text->SetColor(color);
    }
    if (timer > lifeTime) engine::Destroy(gameObject());
}

void Credits::Start() { StartRoutine(StartCredits()); }

engine::Routine Credits::StartCredits() {
    timeScaler_ = 1;
    i18n = MarrowgateUtils::Services::GetInstance().GetI18NSupport();
    StartRoutine(LineRun());
    engine::Audio::PostEvent("music_menu_stop", gameObject());
    co_await engine::WaitForSeconds(1);
    engine::Audio::PostEvent("music_menu_start", gameObject());
    engine::Audio::PostEvent(MUSIC, gameObject());
}

engine::Routine Credits::LineRun() {
    std::optional<std::string> text = engine::Resources::LoadText(creditsText);
    if (!text) {
        MarrowgateUtils::Log::w("Credits text {0} not found", creditsText);
        co_return;
    }
    const std::vector<std::string> lines = SplitLines(*text);
    while (true) {
        float timer = 0;
        for (const std::string& line : lines) {
            GenerateCreditLine(line);
            while (timer < timeSeparation) {
                co_await engine::NextFrame{};
                timer += engine::Time::deltaTime() * timeScaler_;
            }
            // The overshoot carries over, so frame length doesn't stretch the rhythm: at a
            // separation of 0.5, a timer of 0.53 leaves 0.03 towards the next line. After a very
            // long frame several lines can come out at once.
            timer -= timeSeparation;
        }
        timer = 0;
        while (timer < waitForLoop) {
            co_await engine::NextFrame{};
            timer += engine::Time::deltaTime() * timeScaler_;
        }
    }
}

void Credits::GenerateCreditLine(const std::string& line) {
    if (creditsLineTemplate == nullptr) return;
    engine::GameObject* copy = creditsLineTemplate->Instantiate(linesParent.get());
    if (copy == nullptr) return;
    if (auto* made = copy->GetComponent<CreditsLine>()) made->Initialize(this, line);
}
