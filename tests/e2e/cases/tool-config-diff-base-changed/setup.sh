# The change edits a tsconfig and its base, which now turns skipLibCheck
# on: the previous version's base is the commit's, not the work tree's, so
# the setting counts as added; what the base set before is not.
git init -q -b main
printf '{ "compilerOptions": { "skipLibCheck": false, "noImplicitAny": false } }\n' >base.json
printf '{\n  "extends": "./base.json"\n}\n' >tsconfig.json
git add -A
git commit -q -m base
printf '{ "compilerOptions": { "skipLibCheck": true, "noImplicitAny": false } }\n' >base.json
printf '{\n  "extends": "./base.json",\n  "compilerOptions": {}\n}\n' >tsconfig.json
