# Keeps a copy of src/ (FROM) as the build compiles it, in TO, then stamps
# TO.stamp: the tests compare src/ with it, to name a build that files put
# back with their old times left as it was.
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO})
file(TOUCH ${TO}.stamp)
