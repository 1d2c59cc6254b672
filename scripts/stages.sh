# The stages of a scripted run, sourced by scripts/test and scripts/fuzz (not a command of its own). Each stage
# says so as it starts; when the run ends, whether it passed or failed, it prints the wall time of each
# stage, the one it failed in marked FAILED. When one of these scripts runs another, the outer one keeps the
# table (the inner one only announces its stages), and scripts/deps runs once for both.
#   stages_begin NAME   the script's name for its messages; prints the table at exit
#   stage NAME          ends the running stage and starts the next
#   stage_deps          the stage "deps": scripts/deps --tests (the tests' packages too), unless it ran earlier
#                       in this run

# Marks the table's owner for the scripts it runs.
stages_begin() {
    stages_script=$1
    stages_finished=()
    stages_current=""
    stages_started=$SECONDS
    if [ -z "${GRIDORA_STAGES_OWNER:-}" ]; then
        export GRIDORA_STAGES_OWNER=$1
        trap stages_summary EXIT
    fi
}

stages_time() {
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# Puts the running stage into the table with its time and $1 (empty or FAILED).
stages_close() {
    if [ -n "$stages_current" ]; then
        local line
        line=$(printf '%-18s %6s' "$stages_current" "$(stages_time $((SECONDS - stages_started)))")
        stages_finished+=("$line${1:+  $1}")
        stages_current=""
    fi
}

stage() {
    stages_close ""
    stages_current=$1
    stages_started=$SECONDS
    echo "$stages_script: stage $1 ..."
}

stage_deps() {
    [ "${GRIDORA_DEPS_DONE:-}" != 1 ] || return 0
    stage deps
    scripts/deps --tests
    export GRIDORA_DEPS_DONE=1
}

stages_summary() {
    local status=$? failed=$stages_current
    if [ "$status" -eq 0 ]; then
        stages_close ""
    else
        stages_close FAILED
    fi
    if [ ${#stages_finished[@]} -gt 0 ]; then
        echo "$stages_script: wall time of each stage (min:s)"
        printf '  %s\n' "${stages_finished[@]}"
        printf '  %-18s %6s\n' total "$(stages_time $SECONDS)"
    fi
    if [ "$status" -ne 0 ]; then
        if [ -n "$failed" ]; then
            echo "$stages_script: FAILED in stage $failed (exit status $status)"
        else
            echo "$stages_script: FAILED (exit status $status)"
        fi
    fi
    exit "$status"
}
