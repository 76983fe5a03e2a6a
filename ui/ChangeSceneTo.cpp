#include "ui/ChangeSceneTo.h"

#include "services/Services.h"
#include "ui/UIWidgetMaker.h"

void ChangeSceneTo::ChangeScene(const std::string& goTo) { StartRoutine(ChangeSceneRoutine(goTo)); }

// The name is taken by value: the routine outlives the call, and a reference could dangle after
// the wait.
engine::Routine ChangeSceneTo::ChangeSceneRoutine(std::string goTo) {
    if (UIWidgetMaker* widgets = UIWidgetMaker::Instance()) widgets->MakeTransition();
    co_await engine::WaitForSeconds(loadDelay);
    MarrowgateUtils::Services::LoadSceneAsync(goTo, "scenes");
}
