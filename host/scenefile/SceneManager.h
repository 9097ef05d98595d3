#pragma once
// SceneManager: loads the scenes of the build list by index or name, at once (the open scene
// is replaced at the end of the frame, every component created afresh) or over a few frames
// with a progress handle. A request for a scene that is not in the list, or whose file does
// not pass its checks, logs the error and changes nothing.
//
// How an asynchronous load moves (each step runs after the cleanup phase of a frame):
//   request            progress 0
//   1st frame's end    the file is read                     progress 0.3
//   2nd frame's end    it is parsed                         progress 0.6
//   3rd frame's end    it is checked, the switch requested  progress 0.9
//   4th frame cleanup  the scene replaces the open one      progress 1, isDone
// A load that fails logs its messages and ends with isDone and failed set.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/WorldService.h"
#include "host/scenefile/BuildList.h"
#include "host/scenefile/SceneFiles.h"

namespace Vintrel::Host {

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool isDone_ = false;
    bool failed_ = false;
};

class SceneManager : public WorldService {
public:
    SceneManager(SceneFiles& files, BuildList buildList);

    const BuildList& buildList() const { return buildList_; }
    int sceneCount() const { return buildList_.count(); }
    // The open scene's position in the build list (-1 when it is not in it).
    int activeSceneBuildIndex() const;

    // Replace the open scene at the end of this frame; false (with an error logged) when the
    // scene is not in the build list or its file has errors. A name may also be a screen's
    // (see BuildList), which opens with build index -1.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // A scene file by path, in the build list or not (its build index is -1 then): for tools.
    bool LoadSceneFile(std::string_view path);

    // Null (with an error logged) when the scene is not in the build list.
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(std::string_view name);

    void AfterCleanupPhase(World& world) override;

private:
    struct AsyncLoad {
        std::shared_ptr<AsyncOperation> operation;
        ScenePreparation preparation;
        int buildIndex;
        bool switchRequested = false;
    };
    bool Switch(std::shared_ptr<const PreparedScene> prepared, int buildIndex);
    std::shared_ptr<const AsyncOperation> StartAsync(int buildIndex);
    std::shared_ptr<const AsyncOperation> StartAsync(const std::string& path, int buildIndex);

    SceneFiles& files_;
    BuildList buildList_;
    std::vector<std::unique_ptr<AsyncLoad>> loads_;
};

}  // namespace Vintrel::Host
