Intro
.
.
