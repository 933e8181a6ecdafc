skyvane_module_sources(player
    CountdownRingPainter.cpp CountdownRingPainter.h
    PlayerControls.cpp PlayerControls.h
    PlayerCountdown.cpp PlayerCountdown.h
    PlayerPlayback.cpp PlayerPlayback.h
    PlayerPlaylist.cpp PlayerPlaylist.h
    PlayerShellState.cpp PlayerShellState.h
    VideoAddress.cpp VideoAddress.h
    VideoFrameView.cpp VideoFrameView.h
)
