// The precompiled Qt headers need a target to build them; this is its only source.
